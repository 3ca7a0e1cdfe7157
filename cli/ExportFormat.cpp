#include "cli/ExportFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <optional>

#include "cli/CsvRecords.h"
#include "cli/JsonWriter.h"
#include "document/PriceNumber.h"
#include "trading/TradeDates.h"

namespace {

// A price as a number: nothing for an empty text or one that does not read as a price.
std::optional<double> Price(std::string_view text)
{
    if (!IsPriceText(text))
        return std::nullopt;
    return PriceNumber(text);
}

// A change carries its sign: "+3/8", "-1 1/4", "0".
std::optional<double> Change(std::string_view text)
{
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text.remove_prefix(1);
    const std::optional<double> size = Price(text);
    if (!size)
        return std::nullopt;
    return negative ? -*size : *size;
}

// A volume as the quote pages write it, "5,406,800".
std::optional<long long> Volume(std::string_view text)
{
    long long volume = 0;
    bool digits = false;
    for (char c : text) {
        if (c == ',')
            continue;
        if (c < '0' || c > '9' || volume > 100000000000000000LL)
            return std::nullopt;
        volume = volume * 10 + (c - '0');
        digits = true;
    }
    return digits ? std::optional<long long>(volume) : std::nullopt;
}

// An amount as the trade list writes it, "$1260.00". A sale of many shares runs past
// the nine whole digits of a price, so a plain decimal is taken up to fifteen digits.
std::optional<double> Amount(std::string_view text)
{
    if (!text.empty() && text[0] == '$')
        text.remove_prefix(1);
    if (const std::optional<double> asPrice = Change(text))
        return asPrice;
    // A plain decimal with its sign, as the list writes it; no "inf", "nan" or exponent.
    const std::string_view digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    if (digits.empty() || digits[0] < '0' || digits[0] > '9')
        return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    if (std::from_chars(text.data(), end, value, std::chars_format::fixed).ptr != end)
        return std::nullopt;
    return value;
}

// The time of the last update, stored as ctime writes the local time ("Wed Dec 16
// 06:58:40 2026"), in ISO 8601 with the zone of that local time.
std::optional<std::string> Updated(const CString& stamp)
{
    std::tm local {};
    const char* end = strptime(stamp.c_str(), "%a %b %d %H:%M:%S %Y", &local);
    if (!end || *end)
        return std::nullopt;
    local.tm_isdst = -1;
    if (std::mktime(&local) == -1)
        return std::nullopt;
    char text[40];
    if (!std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local))
        return std::nullopt;
    std::string iso = text;
    iso.insert(iso.size() - 2, ":"); // +0100 -> +01:00
    return iso;
}

const char* Kind(const CStkTicker& ticker)
{
    return ticker.m_bIndex ? "index" : ticker.m_bMutualFund ? "fund" : "stock";
}

// A ticker's trades in date order (a buy before a sell on a day), as Trade Details lists
// them and as import records them again; the ticker's own order is left as it is.
std::vector<const CTradeInf*> TradesInDateOrder(const CStkTicker& ticker)
{
    std::vector<std::pair<CTradeDateKey, const CTradeInf*>> keyed;
    for (const auto& trade : ticker.m_arrTrades)
        if (trade)
            keyed.emplace_back(TradeDateKey(*trade), trade.get());
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const CTradeInf*> trades;
    for (const auto& [key, trade] : keyed)
        trades.push_back(trade);
    return trades;
}

const char* Side(const CTradeInf& trade)
{
    return trade.m_nBuySell == 0 ? "buy" : trade.m_nBuySell == 1 ? "sell" : nullptr;
}

std::string Number(std::optional<double> value, const char* none = "null")
{
    if (!value)
        return none;
    // Fifteen digits hold a price or amount in the billions to the cent, and no more
    // than a double keeps exactly, so a decimal read from the file comes back as written.
    return FormatString("%.15g", *value == 0 ? 0.0 : *value).str();
}

std::string Number(std::optional<long long> value, const char* none = "null")
{
    return value ? std::to_string(*value) : none;
}

std::string Text(const std::optional<std::string>& value)
{
    if (!value)
        return "null";
    std::string out;
    AppendJsonString(out, *value);
    return out;
}

std::string Text(const char* value)
{
    return value ? Text(std::optional<std::string>(value)) : "null";
}

std::optional<long long> Shares(const CTradeInf& trade)
{
    const std::optional<long long> shares = Volume(trade.m_strShares);
    return trade.m_strShares.Find(',') == -1 ? shares : std::nullopt;
}

void AppendTickerJson(std::string& out, const CStkTicker& ticker)
{
    out += "{\"symbol\":" + Text(ticker.m_strSymbol.str());
    out += ",\"kind\":" + Text(Kind(ticker));
    out += ",\"last\":" + Number(Price(ticker.m_strLast));
    out += ",\"change\":" + Number(Change(ticker.m_strChange));
    out += ",\"volume\":" + Number(Volume(ticker.m_strVolume));
    out += ",\"high\":" + Number(Price(ticker.m_strHigh));
    out += ",\"low\":" + Number(Price(ticker.m_strLow));
    out += ",\"updated\":" + Text(Updated(ticker.m_strLastUpdated));
    out += ",\"alert\":";
    if (ticker.m_strHighTarget.IsEmpty() && ticker.m_strLowTarget.IsEmpty())
        out += "null";
    else
        out += "{\"high\":" + Number(Price(ticker.m_strHighTarget)) +
               ",\"low\":" + Number(Price(ticker.m_strLowTarget)) + "}";
    out += ",\"trades\":[";
    bool first = true;
    for (const CTradeInf* trade : TradesInDateOrder(ticker)) {
        if (!first)
            out += ',';
        first = false;
        out += "{\"date\":" + Text(IsoTradeDate(*trade));
        out += ",\"side\":" + Text(Side(*trade));
        out += ",\"shares\":" + Number(Shares(*trade));
        out += ",\"price\":" + Number(Price(trade->m_strPrice));
        out += ",\"commission\":" + Number(Amount(trade->m_strCommission));
        out += ",\"amount\":" + Number(Amount(trade->m_strAmount));
        out += '}';
    }
    out += "]}";
}

void AppendCsvRow(std::string& out, const std::vector<std::string>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += ',';
        AppendCsvField(out, fields[i]);
    }
    out += '\n';
}

} // namespace

std::string ExportJson(const CTavrinDoc& doc)
{
    CSingleLock lock(doc.m_mutex);
    std::string out = "{\"format\":1,\"tickers\":[";
    bool first = true;
    for (const auto& ticker : doc.m_arrTickers) {
        if (!first)
            out += ',';
        first = false;
        AppendTickerJson(out, *ticker);
    }
    out += "]}\n";
    return out;
}

std::string ExportCsv(const CTavrinDoc& doc)
{
    CSingleLock lock(doc.m_mutex);
    std::string out = "symbol,kind,last,change,volume,high,low,updated,alert_high,alert_low\n";
    for (const auto& ticker : doc.m_arrTickers) {
        const CStkTicker& t = *ticker;
        AppendCsvRow(out,
                     { t.m_strSymbol.str(), Kind(t), Number(Price(t.m_strLast), ""), Number(Change(t.m_strChange), ""),
                       Number(Volume(t.m_strVolume), ""), Number(Price(t.m_strHigh), ""), Number(Price(t.m_strLow), ""),
                       Updated(t.m_strLastUpdated).value_or(""), Number(Price(t.m_strHighTarget), ""),
                       Number(Price(t.m_strLowTarget), "") });
    }
    return out;
}

std::string ExportTradesCsv(const CTavrinDoc& doc)
{
    CSingleLock lock(doc.m_mutex);
    std::string out = "symbol,date,side,shares,price,commission,amount\n";
    for (const auto& ticker : doc.m_arrTickers)
        for (const CTradeInf* trade : TradesInDateOrder(*ticker)) {
            const char* side = Side(*trade);
            AppendCsvRow(out, { ticker->m_strSymbol.str(), IsoTradeDate(*trade).value_or(""), side ? side : "",
                                Number(Shares(*trade), ""), Number(Price(trade->m_strPrice), ""),
                                Number(Amount(trade->m_strCommission), ""), Number(Amount(trade->m_strAmount), "") });
        }
    return out;
}
