#include "cli/TradeReport.h"

#include <algorithm>
#include <cctype>

#include "cli/Json.h"
#include "cli/TextTable.h"
#include "platform/Utf8.h"
#include "trading/TradeList.h"

namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::vector<std::string> Headings()
{
    std::vector<std::string> headings;
    for (const CTradeColumn& column : kTradeColumns)
        headings.emplace_back(column.m_pszHeader);
    return headings;
}

std::vector<std::string> RowOf(const CTradeInf& trade)
{
    std::vector<std::string> cells;
    for (const CString& cell : TradeRowCells(trade))
        cells.push_back(cell.str());
    return cells;
}

void AppendCsvField(std::string& out, std::string_view bytes)
{
    const std::string text = DisplayUtf8(bytes);
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

std::vector<CStkTicker*> FindTickers(CTavrinDoc& doc, const std::string& symbol)
{
    std::vector<CStkTicker*> exact;
    std::vector<CStkTicker*> alike;
    for (const auto& ticker : doc.m_arrTickers) {
        if (ticker->m_strSymbol.str() == symbol)
            exact.push_back(ticker.get());
        else if (EqualIgnoringCase(ticker->m_strSymbol.str(), symbol))
            alike.push_back(ticker.get());
    }
    return exact.empty() ? alike : exact;
}

std::string TradesText(const std::vector<const CStkTicker*>& tickers)
{
    std::string out;
    for (const CStkTicker* ticker : tickers) {
        if (!out.empty())
            out += '\n';
        out += DisplayUtf8(ticker->m_strSymbol.str()) + " - Shares on Hand: " + std::to_string(ticker->m_nSharesOnHand) +
            "\n";
        CTextTable table(Headings());
        for (const auto& trade : ticker->m_arrTrades)
            table.AddRow(RowOf(*trade));
        out += table.Render();
    }
    return out;
}

std::string TradesJson(const std::vector<const CStkTicker*>& tickers)
{
    CJsonWriter json;
    json.BeginObject();
    json.Key("tickers");
    json.BeginArray();
    for (const CStkTicker* ticker : tickers) {
        json.BeginObject();
        json.Key("m_strSymbol");
        json.String(ticker->m_strSymbol.str());
        json.Key("m_nSharesOnHand");
        json.Number(ticker->m_nSharesOnHand);
        json.Key("trades");
        json.BeginArray();
        for (const auto& trade : ticker->m_arrTrades) {
            const CTradeRow row = TradeRowCells(*trade);
            json.BeginObject();
            for (std::size_t i = 0; i < kTradeColumns.size(); ++i) {
                json.Key(kTradeColumns[i].m_pszHeader);
                json.String(row[i].str());
            }
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    return json.Text();
}

std::string TradesCsv(const std::vector<const CStkTicker*>& tickers)
{
    std::string out = "Symbol";
    for (const CTradeColumn& column : kTradeColumns)
        out += std::string(",") + column.m_pszHeader;
    out += '\n';
    for (const CStkTicker* ticker : tickers) {
        for (const auto& trade : ticker->m_arrTrades) {
            AppendCsvField(out, ticker->m_strSymbol.str());
            for (const CString& cell : TradeRowCells(*trade)) {
                out += ',';
                AppendCsvField(out, cell.str());
            }
            out += '\n';
        }
    }
    return out;
}

std::string TradeRowText(const CTradeInf& trade)
{
    CTextTable table(Headings());
    table.AddRow(RowOf(trade));
    return table.Render();
}
