#include "cli/TradeReport.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "cli/CsvRecords.h"
#include "cli/JsonWriter.h"
#include "cli/TextTable.h"
#include "platform/Utf8.h"
#include "trading/TradeList.h"

namespace {

// Output is handed to the stream in pieces of about this size.
constexpr std::size_t kChunkBytes = 1 << 16;

const std::vector<std::string>& Headings()
{
    static const std::vector<std::string> headings = [] {
        std::vector<std::string> texts;
        for (const CTradeColumn& column : kTradeColumns)
            texts.emplace_back(column.m_pszHeader);
        return texts;
    }();
    return headings;
}

// The column headings as JSON keys, measured once.
constexpr std::array<std::string_view, kTradeColumnCount> kHeadings = [] {
    std::array<std::string_view, kTradeColumnCount> headings;
    for (std::size_t i = 0; i < headings.size(); ++i)
        headings[i] = kTradeColumns[i].m_pszHeader;
    return headings;
}();

std::vector<std::string> RowOf(const CTradeInf& trade)
{
    CString gain;
    const CTradeRowView row = TradeRowView(trade, gain);
    return std::vector<std::string>(row.begin(), row.end());
}

void AppendText(std::string& out, const CStkTicker& ticker, bool first)
{
    if (!first)
        out += '\n';
    out += TerminalUtf8(ticker.m_strSymbol.str());
    out += " - Shares on Hand: ";
    out += std::to_string(ticker.m_nSharesOnHand);
    out += '\n';
    CTextTable table(Headings());
    for (const auto& trade : ticker.m_arrTrades)
        table.AddRow(RowOf(*trade));
    table.AppendTo(out);
}

void WriteJson(CJsonWriter& json, const CStkTicker& ticker)
{
    json.BeginObject();
    json.Key("m_strSymbol");
    json.String(ticker.m_strSymbol.str());
    json.Key("m_nSharesOnHand");
    json.Number(ticker.m_nSharesOnHand);
    json.Key("trades");
    json.BeginArray();
    CString gain;
    for (const auto& trade : ticker.m_arrTrades) {
        const CTradeRowView row = TradeRowView(*trade, gain);
        json.BeginObject();
        for (std::size_t i = 0; i < row.size(); ++i) {
            json.Key(kHeadings[i]);
            json.String(row[i]);
        }
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

void AppendCsv(std::string& out, const CStkTicker& ticker)
{
    CString gain;
    for (const auto& trade : ticker.m_arrTrades) {
        AppendCsvField(out, ticker.m_strSymbol.str());
        for (const std::string_view cell : TradeRowView(*trade, gain)) {
            out += ',';
            AppendCsvField(out, cell);
        }
        out += '\n';
    }
}

} // namespace

CTradesWriter::CTradesWriter(std::FILE* out, ETradesFormat format)
    : m_pOut(out)
    , m_format(format)
    , m_json(out)
{
    if (format == ETradesFormat::Json) {
        m_json.BeginObject();
        m_json.Key("tickers");
        m_json.BeginArray();
    } else if (format == ETradesFormat::Csv) {
        m_strPending = "Symbol";
        for (const CTradeColumn& column : kTradeColumns)
            m_strPending += std::string(",") + column.m_pszHeader;
        m_strPending += '\n';
    }
}

void CTradesWriter::Add(const CStkTicker& ticker)
{
    switch (m_format) {
    case ETradesFormat::Text: AppendText(m_strPending, ticker, m_bFirst); break;
    case ETradesFormat::Json: WriteJson(m_json, ticker); break;
    case ETradesFormat::Csv: AppendCsv(m_strPending, ticker); break;
    }
    m_bFirst = false;
    if (m_strPending.size() >= kChunkBytes)
        Put();
}

bool CTradesWriter::Finish()
{
    if (m_format == ETradesFormat::Json) {
        m_json.EndArray();
        m_json.EndObject();
        if (!m_json.Flush())
            m_bFailed = true;
        m_strPending += '\n';
    }
    Put();
    if (std::fflush(m_pOut) != 0)
        m_bFailed = true;
    return !m_bFailed;
}

void CTradesWriter::Put()
{
    if (std::fwrite(m_strPending.data(), 1, m_strPending.size(), m_pOut) != m_strPending.size())
        m_bFailed = true;
    m_strPending.clear();
}

std::string TradeRowText(const CTradeInf& trade)
{
    CTextTable table(Headings());
    table.AddRow(RowOf(trade));
    return table.Render();
}
