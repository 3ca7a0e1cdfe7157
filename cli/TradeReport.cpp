/*
 * Prints trades ticker by ticker as text, JSON or CSV without holding the whole report. The
 * constructor opens the JSON object or queues the CSV header. Add appends one ticker in the chosen
 * form and writes m_strPending once it reaches kChunkBytes. Finish closes the JSON, writes what is
 * left and flushes the stream. Any failed write or flush sets m_bFailed, which only Finish
 * reports. The text form and TradeRowText lay rows out through CTableWidths under kHeadings.
 */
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

// The column headings, as table headings and as JSON keys.
constexpr std::array<std::string_view, kTradeColumnCount> kHeadings = [] {
    // Built at compile time from kTradeColumns, so the table headings and the JSON keys cannot
    // drift apart.
    std::array<std::string_view, kTradeColumnCount> headings;
    for (std::size_t i = 0; i < headings.size(); ++i)
        headings[i] = kTradeColumns[i].m_pszHeader;
    return headings;
}();

// A table of rows made beforehand: measured, then written under the headings.
void AppendRows(std::string& out, const std::vector<CTradeRowView>& rows)
{
    // The headings are measured along with the rows, so each column is at least as wide as its
    // heading. The gap is the default 2.
    CTableWidths widths;
    widths.Measure(kHeadings);
    for (const CTradeRowView& row : rows)
        widths.Measure(row);
    widths.AppendRow(out, kHeadings);
    for (const CTradeRowView& row : rows)
        widths.AppendRow(out, row);
}

void WriteJson(CJsonWriter& json, const CStkTicker& ticker)
{
    json.BeginObject();
    json.Key("m_strSymbol");
    json.String(ticker.m_strSymbol);
    json.Key("m_nSharesOnHand");
    json.Number(ticker.m_nSharesOnHand);
    json.Key("trades");
    json.BeginArray();
    // One gain buffer serves every trade, because each row is written out before the next row is
    // made.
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
        // Each CSV line starts with the ticker's symbol, which tells apart the rows of different
        // tickers in one file.
        AppendCsvField(out, ticker.m_strSymbol);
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
        // The CSV header waits in m_strPending and goes out with the first Put.
        m_strPending = "Symbol";
        for (const CTradeColumn& column : kTradeColumns)
            m_strPending += std::string(",") + column.m_pszHeader;
        m_strPending += '\n';
    }
}

void CTradesWriter::Add(const CStkTicker& ticker)
{
    switch (m_format) {
    case ETradesFormat::Text: AppendText(ticker); break;
    case ETradesFormat::Json: WriteJson(m_json, ticker); break;
    case ETradesFormat::Csv: AppendCsv(m_strPending, ticker); break;
    }
    // AppendText reads m_bFirst to put a blank line before every ticker except the first.
    m_bFirst = false;
    // Anything under kChunkBytes stays pending until a later Add or Finish.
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
        // The closing line end goes through m_strPending and is written by the Put below, after
        // m_json has flushed, so it follows the closing brace.
        m_strPending += '\n';
    }
    Put();
    // A failed flush of the stream also fails the whole output.
    if (std::fflush(m_pOut) != 0)
        m_bFailed = true;
    return !m_bFailed;
}

void CTradesWriter::AppendText(const CStkTicker& ticker)
{
    if (!m_bFirst)
        m_strPending += '\n';
    m_strPending += TerminalUtf8(ticker.m_strSymbol);
    m_strPending += " - Shares on Hand: ";
    m_strPending += std::to_string(ticker.m_nSharesOnHand);
    m_strPending += '\n';
    // Each row is made once, with its gain text kept beside it for the two passes.
    const std::size_t count = ticker.m_arrTrades.size();
    // m_gains only grows, so its strings are reused from one ticker to the next.
    if (m_gains.size() < count)
        m_gains.resize(count);
    m_rows.clear();
    for (std::size_t i = 0; i < count; ++i)
        m_rows.push_back(TradeRowView(*ticker.m_arrTrades[i], m_gains[i]));
    AppendRows(m_strPending, m_rows);
}

void CTradesWriter::Put()
{
    // On a short write the text is still dropped, so later output is written after the gap; only
    // the failure flag records the loss.
    if (std::fwrite(m_strPending.data(), 1, m_strPending.size(), m_pOut) != m_strPending.size())
        m_bFailed = true;
    m_strPending.clear();
}

std::string TradeRowText(const CTradeInf& trade)
{
    CString gain;
    std::string text;
    // The braces make a one-row vector, so a single trade is padded under the headings exactly as
    // in the full list.
    AppendRows(text, { TradeRowView(trade, gain) });
    return text;
}
