/*
 * Turns the source's chart and screener JSON answers into the program's market types.
 * ReadYahooChart and ReadYahooScreener parse a body into plain records, and the small readers in
 * the anonymous namespace drop non-finite, negative or out-of-range values so that later code only
 * sees usable numbers. YahooDailyBars, YahooQuote and YahooIntraday then build the program's own
 * values from a parsed chart. Each of these works at the exchange's UTC offset, which is read from
 * the chart's meta. YahooQuote and YahooIntraday rely on YahooDailyBars' rules: one bar per local
 * day, in ascending day order, and each with a close.
 */
#include "services/YahooFormat.h"

#include "services/JsonReader.h"
#include "services/LiveMarket.h"
#include "services/PriceText.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// A number given bare or as {"raw": number, "fmt": text}; a value that is not a
// finite number is none.
std::optional<double> NumberOf(const CJson& value)
{
    // A bare number is taken as it is; only an object is searched for "raw", so a formatted value
    // such as {"raw": 12.5, "fmt": "12.50"} gives 12.5. NaN and infinity count as missing, so no
    // caller needs to check for them.
    std::optional<double> number = value.Number();
    if (!number && value.IsObject())
        number = value["raw"].Number();
    if (number && !std::isfinite(*number))
        return std::nullopt;
    return number;
}

std::optional<long long> WholeOf(const CJson& value)
{
    const auto number = NumberOf(value);
    // The upper bound of 9e15 keeps the value below 2^53, where doubles still hold whole numbers
    // exactly, so the rounding is exact. For example, 1234.6 becomes 1235, and -3 gives none.
    if (!number || *number < 0 || *number > 9e15)
        return std::nullopt;
    return static_cast<long long>(std::llround(*number));
}

std::optional<double> PriceOf(const CJson& value)
{
    const auto number = NumberOf(value);
    // Zero counts as missing along with negatives, so a placeholder price of 0 never reaches a
    // quote or a bar.
    if (!number || *number <= 0)
        return std::nullopt;
    return number;
}

std::string TextOf(const CJson& value)
{
    // A value that is missing or is not a string gives the empty string. Callers treat that as
    // "not given" and then fall back, for example from longName to shortName.
    const std::string* text = value.String();
    return text ? *text : std::string();
}

std::string Capitals(std::string text)
{
    // Only ASCII bytes are upper-cased. Bytes of 0x80 and above, which are parts of UTF-8
    // characters, stay as they are, so a name like "Société" keeps its accented letters intact.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x80)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Why a JSON answer holds no result: its own error object, if any.
std::string ErrorOf(const CJson& error, const char* fallback)
{
    // For example, code "Not Found" and description "No data" give "the source says Not Found: No
    // data". A code alone gives "the source says Not Found", and when both are empty the caller's
    // fallback text is used.
    const std::string code = TextOf(error["code"]);
    const std::string description = TextOf(error["description"]);
    if (code.empty() && description.empty())
        return fallback;
    if (description.empty())
        return "the source says " + code;
    return "the source says " + (code.empty() ? description : code + ": " + description);
}

const char* NotJson(std::string_view body)
{
    const auto first = body.find_first_not_of(" \t\r\n");
    // Blanks are skipped first, so an HTML error page that begins with a newline is still
    // recognised by its '<'.
    if (first != std::string_view::npos && body[first] == '<')
        return "the answer is an HTML page, not JSON";
    return "the answer is not JSON";
}

} // namespace

int YahooPricePlaces(std::optional<int> hint, double price)
{
    // The source's hint is used only when it is between 2 and 6. Otherwise a price below 1 gets 4
    // decimals and any other price gets 2. For example, no hint with price 0.5 gives 4, and hint 8
    // with price 120 gives 2.
    if (hint && *hint >= 2 && *hint <= 6)
        return *hint;
    return price > 0 && price < 1 ? 4 : 2;
}

CParsed<SYahooChart> ReadYahooChart(std::string_view body)
{
    const auto json = ParseJson(body);
    // The error joins the guess about the body with the parser's own message, so the log shows
    // both what came back and where parsing failed.
    if (!json)
        return CParsed<SYahooChart>::Error(std::string(NotJson(body)) + " (" + json.error() + ")");
    const CJson& chart = (*json)["chart"];
    if (!chart.IsObject())
        return CParsed<SYahooChart>::Error("the answer holds no chart");
    const CJson& result = chart["result"][0];
    // A result that is not an object, such as the null result in a "Not Found" answer, takes the
    // chart's own error text when it has one.
    if (!result.IsObject())
        return CParsed<SYahooChart>::Error(ErrorOf(chart["error"], "the answer holds no chart"));

    SYahooChart out;
    const CJson& meta = result["meta"];
    out.m_strSymbol = TextOf(meta["symbol"]);
    out.m_strName = TextOf(meta["longName"]);
    if (out.m_strName.empty())
        out.m_strName = TextOf(meta["shortName"]);
    out.m_strExchange = TextOf(meta["exchangeName"]);
    out.m_strType = TextOf(meta["instrumentType"]);
    out.m_price = PriceOf(meta["regularMarketPrice"]);
    out.m_dayHigh = PriceOf(meta["regularMarketDayHigh"]);
    out.m_dayLow = PriceOf(meta["regularMarketDayLow"]);
    out.m_volume = WholeOf(meta["regularMarketVolume"]);
    // Times are accepted only between 0 and 1e11 seconds. This bound also means a time given in
    // milliseconds is rejected rather than placed thousands of years ahead.
    if (const auto time = NumberOf(meta["regularMarketTime"]); time && *time > 0 && *time < 1e11)
        out.m_marketTime = static_cast<long long>(*time);
    out.m_chartPreviousClose = PriceOf(meta["chartPreviousClose"]);
    // Offsets are capped at ±18 hours (64800 s). Anything beyond leaves the offset at 0, which
    // means UTC.
    if (const auto offset = NumberOf(meta["gmtoffset"]); offset && std::abs(*offset) <= 18 * 3600)
        out.m_nGmtOffset = static_cast<int>(*offset);
    if (const auto hint = NumberOf(meta["priceHint"]); hint && *hint >= 0 && *hint <= 10)
        out.m_priceHint = static_cast<int>(*hint);

    const CJson& times = result["timestamp"];
    const CJson& quote = result["indicators"]["quote"][0];
    const CJson& opens = quote["open"];
    const CJson& highs = quote["high"];
    const CJson& lows = quote["low"];
    const CJson& closes = quote["close"];
    const CJson& volumes = quote["volume"];
    // The timestamp array decides how many bars there are. The price arrays are read at the same
    // index, so a shorter or missing array just leaves those values empty.
    const std::size_t count = times.Items().size();
    out.m_bars.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto time = NumberOf(times[i]);
        // A bar with an unusable time is dropped completely, because without a time it has no day
        // to belong to.
        if (!time || *time <= 0 || *time >= 1e11)
            continue;
        SYahooBar bar;
        bar.m_nTime = static_cast<long long>(*time);
        bar.m_open = PriceOf(opens[i]);
        bar.m_high = PriceOf(highs[i]);
        bar.m_low = PriceOf(lows[i]);
        bar.m_close = PriceOf(closes[i]);
        bar.m_volume = WholeOf(volumes[i]);
        out.m_bars.push_back(bar);
    }
    return out;
}

EListing YahooListing(std::string_view exchange, std::string_view type)
{
    // The instrument type is checked before the exchange, so a fund or an index listed on a NASDAQ
    // code is still classed by its type.
    if (type == "MUTUALFUND")
        return EListing::Fund;
    if (type == "INDEX")
        return EListing::Index;
    if (exchange == "NYQ")
        return EListing::NYSE;
    if (exchange == "NMS" || exchange == "NGM" || exchange == "NCM")
        return EListing::NASDAQ;
    if (exchange == "ASE")
        return EListing::AMEX;
    return EListing::Unlisted;
}

SInstrument YahooInstrument(const SYahooChart& chart)
{
    SInstrument instrument;
    instrument.m_strSymbol = chart.m_strSymbol;
    // With no name, the symbol stands in. Either way the text is upper-cased, so "Apple Inc."
    // becomes "APPLE INC.".
    instrument.m_strName = Capitals(chart.m_strName.empty() ? chart.m_strSymbol : chart.m_strName);
    instrument.m_listing = YahooListing(chart.m_strExchange, chart.m_strType);
    return instrument;
}

std::vector<SBar> YahooDailyBars(const SYahooChart& chart)
{
    std::vector<SBar> bars;
    bars.reserve(chart.m_bars.size());
    for (const SYahooBar& given : chart.m_bars) {
        if (!given.m_close)
            continue;
        SBar bar;
        // The day is the one at the exchange's local time, not at UTC. A bar stamped just before
        // midnight UTC east of Greenwich therefore lands on the following local day.
        bar.m_nDay = MomentAtOffset(given.m_nTime, chart.m_nGmtOffset).m_nDay;
        bar.m_dClose = *given.m_close;
        bar.m_dOpen = given.m_open.value_or(bar.m_dClose);
        // Missing parts are built from the close, and the high and low are widened to include the
        // open and the close. For example, close 10, no open and high 9 give open 10 and high
        // max(9, 10, 10) = 10.
        bar.m_dHigh = std::max({ given.m_high.value_or(bar.m_dClose), bar.m_dOpen, bar.m_dClose });
        bar.m_dLow = std::min({ given.m_low.value_or(bar.m_dClose), bar.m_dOpen, bar.m_dClose });
        bar.m_nVolume = given.m_volume.value_or(0);
        if (!bars.empty() && bars.back().m_nDay >= bar.m_nDay) {
            // The source may give a day twice (the session's bar and the latest
            // trade): the later entry stands. Out of order is left out.
            if (bars.back().m_nDay == bar.m_nDay)
                bars.back() = bar;
            continue;
        }
        bars.push_back(bar);
    }
    return bars;
}

std::optional<SQuote> YahooQuote(const SYahooChart& chart)
{
    // The day of regularMarketTime is preferred over the last bar, because the last bar may belong
    // to an earlier session.
    const std::vector<SBar> bars = YahooDailyBars(chart);
    // The current session: the day of the last trade, else of the last bar.
    std::optional<int> sessionDay;
    if (chart.m_marketTime)
        sessionDay = MomentAtOffset(*chart.m_marketTime, chart.m_nGmtOffset).m_nDay;
    else if (!bars.empty())
        sessionDay = bars.back().m_nDay;

    const SBar* session = nullptr;
    std::optional<double> previousClose;
    // The bars are in ascending day order, so the last bar before the session day is the one whose
    // close stays in previousClose. For days 1, 2 and 3 with a session on day 3, previous is day
    // 2's close and session is day 3. With a session on day 4, previous is day 3's close and there
    // is no session bar.
    for (const SBar& bar : bars) {
        if (sessionDay && bar.m_nDay < *sessionDay)
            previousClose = bar.m_dClose;
        else if (sessionDay && bar.m_nDay == *sessionDay)
            session = &bar;
    }
    std::optional<double> last = chart.m_price;
    if (!last && session)
        last = session->m_dClose;
    if (!last)
        return std::nullopt;

    std::optional<double> high = chart.m_dayHigh;
    std::optional<double> low = chart.m_dayLow;
    std::optional<long long> volume = chart.m_volume;
    if (session) {
        if (!high)
            high = session->m_dHigh;
        if (!low)
            low = session->m_dLow;
        // The session bar's volume is used only when at least one raw bar had a volume.
        // YahooDailyBars writes 0 for a missing volume, and that 0 would otherwise pass for a real
        // figure.
        if (!volume && std::any_of(chart.m_bars.begin(), chart.m_bars.end(),
                                   [](const SYahooBar& b) { return b.m_volume.has_value(); }))
            volume = session->m_nVolume;
    }
    SLocalMoment at;
    // The quote's time comes from the last trade if there is one, else from the last bar, and else
    // from the current clock.
    if (chart.m_marketTime)
        at = MomentAtOffset(*chart.m_marketTime, chart.m_nGmtOffset);
    else if (!chart.m_bars.empty())
        at = MomentAtOffset(chart.m_bars.back().m_nTime, chart.m_nGmtOffset);
    else
        at = LocalMomentOf(std::chrono::system_clock::now());
    return LiveQuote(YahooInstrument(chart), *last, previousClose, high, low, volume, at,
                     YahooPricePlaces(chart.m_priceHint, *last));
}

std::optional<SIntraday> YahooIntraday(const SYahooChart& chart)
{
    SIntraday intraday;
    std::optional<double> previous = chart.m_chartPreviousClose;
    std::vector<std::optional<double>> minutes;
    for (const SYahooBar& bar : chart.m_bars) {
        if (!bar.m_close)
            continue;
        const SLocalMoment at = MomentAtOffset(bar.m_nTime, chart.m_nGmtOffset);
        // Each bar's minute is counted from the session open. Bars before the open or after
        // kSessionMinutes are left out, which excludes any pre- or post-market points.
        const int minute = at.m_nMinuteOfDay - kSessionOpenMinute;
        if (minute < 0 || minute > kSessionMinutes)
            continue;
        // The first bar that is kept fixes the day. Bars of any other day are skipped, even if
        // they would fall inside the session window.
        if (minutes.empty())
            intraday.m_nDay = at.m_nDay;
        else if (at.m_nDay != intraday.m_nDay)
            continue; // one session only
        if (minutes.size() <= static_cast<std::size_t>(minute))
            minutes.resize(static_cast<std::size_t>(minute) + 1);
        minutes[static_cast<std::size_t>(minute)] = *bar.m_close;
    }
    // Without the meta's previous close there is no baseline for the day's change, so no session
    // is returned.
    if (minutes.empty() || !previous)
        return std::nullopt;
    intraday.m_dPreviousClose = *previous;
    // Minutes without a trade take the price before them (the open's, at first).
    std::optional<double> price;
    // The first known price also fills any minutes before it. For example, [none, none, 10.5,
    // none, 10.7] becomes [10.5, 10.5, 10.5, 10.5, 10.7].
    for (const auto& minute : minutes) {
        if (minute) {
            price = minute;
            break;
        }
    }
    for (const auto& minute : minutes) {
        if (minute)
            price = minute;
        intraday.m_prices.push_back(*price);
    }
    return intraday;
}

CParsed<std::vector<SQuote>> ReadYahooScreener(std::string_view body)
{
    const auto json = ParseJson(body);
    if (!json)
        return CParsed<std::vector<SQuote>>::Error(std::string(NotJson(body)) + " (" + json.error() + ")");
    const CJson& finance = (*json)["finance"];
    const CJson& result = finance["result"][0];
    if (!result.IsObject())
        return CParsed<std::vector<SQuote>>::Error(ErrorOf(finance["error"], "the answer holds no list"));
    std::vector<SQuote> quotes;
    for (const CJson& item : result["quotes"].Items()) {
        const std::string symbol = TextOf(item["symbol"]);
        const auto last = PriceOf(item["regularMarketPrice"]);
        // Entries with no symbol or no positive price are skipped, and the rest of the list is
        // still read.
        if (symbol.empty() || !last)
            continue;
        SInstrument instrument;
        instrument.m_strSymbol = symbol;
        std::string name = TextOf(item["longName"]);
        if (name.empty())
            name = TextOf(item["shortName"]);
        instrument.m_strName = Capitals(name.empty() ? symbol : name);
        instrument.m_listing = YahooListing(TextOf(item["exchange"]), TextOf(item["quoteType"]));
        std::optional<double> previous = PriceOf(item["regularMarketPreviousClose"]);
        // When the source gives the change, the previous close is worked out from it and replaces
        // the given one. For example, last 105 and change 5 give a previous close of 100.
        if (const auto change = NumberOf(item["regularMarketChange"]))
            previous = *last - *change;
        int offset = 0;
        // The screener gives its offset in milliseconds, capped at ±18 hours. For example,
        // -18000000 becomes -18000 seconds.
        if (const auto ms = NumberOf(item["gmtOffSetMilliseconds"]); ms && std::abs(*ms) <= 18 * 3600 * 1000.0)
            offset = static_cast<int>(*ms / 1000);
        SLocalMoment at = LocalMomentOf(std::chrono::system_clock::now());
        if (const auto time = NumberOf(item["regularMarketTime"]); time && *time > 0 && *time < 1e11)
            at = MomentAtOffset(static_cast<long long>(*time), offset);
        std::optional<int> hint;
        if (const auto h = NumberOf(item["priceHint"]); h && *h >= 0 && *h <= 10)
            hint = static_cast<int>(*h);
        SQuote quote = LiveQuote(instrument, *last, previous, PriceOf(item["regularMarketDayHigh"]),
                                 PriceOf(item["regularMarketDayLow"]), WholeOf(item["regularMarketVolume"]), at,
                                 YahooPricePlaces(hint, *last));
        // The source's own percentage replaces the one LiveQuote worked out, both as a number and
        // as text.
        if (const auto percent = NumberOf(item["regularMarketChangePercent"])) {
            quote.m_dPctChange = *percent;
            quote.m_strPctChange = PercentText(*percent);
        }
        quotes.push_back(std::move(quote));
    }
    return quotes;
}
