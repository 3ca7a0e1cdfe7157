#include "cli/TradeReport.h"

#include <algorithm>
#include <cctype>

#include "cli/CsvRecords.h"
#include "cli/JsonWriter.h"
#include "cli/TextTable.h"
#include "platform/Utf8.h"
#include "trading/TradeList.h"

namespace {

// Output is handed to the stream in pieces of about this size.
constexpr std::size_t kChunkBytes = 1 << 16;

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
    cells.reserve(kTradeColumns.size());
    for (CString& cell : TradeRowCells(trade))
        cells.push_back(std::move(cell.str()));
    return cells;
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
    for (const auto& trade : ticker.m_arrTrades) {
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

void AppendCsv(std::string& out, const CStkTicker& ticker)
{
    for (const auto& trade : ticker.m_arrTrades) {
        AppendCsvField(out, ticker.m_strSymbol.str());
        for (const CString& cell : TradeRowCells(*trade)) {
            out += ',';
            AppendCsvField(out, cell.str());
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
