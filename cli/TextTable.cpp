/*
 * Lays out plain-text tables in two passes: CTableWidths::Measure widens each column to the
 * longest shown cell of the rows it is given, then AppendRow writes each row padded to those
 * widths plus the gap. CTextTable keeps its rows, headings first, and runs them through one
 * CTableWidths when rendered. Cells are measured and written in their shown form, so the widths
 * count the escaped text rather than the stored bytes. StampText shortens quote time stamps, and
 * QuoteTable fills a table from the document while holding its lock.
 */
#include "cli/TextTable.h"

#include <algorithm>

#include "platform/Utf8.h"

CTextTable::CTextTable(std::vector<std::string> headings)
{
    // The headings are stored as the first row, so they are measured and padded like any other
    // row.
    m_rows.push_back(std::move(headings));
}

void CTextTable::AddRow(std::vector<std::string> cells)
{
    // Kept as given: the layout escapes what the terminal must not be given.
    m_rows.push_back(std::move(cells));
}

std::string CTextTable::Render() const
{
    std::string out;
    AppendTo(out);
    return out;
}

void CTextTable::AppendTo(std::string& out) const
{
    // Every row is measured before the first is written. A row shorter than others widens only the
    // columns it reaches.
    CTableWidths widths(m_nGap);
    std::vector<std::string_view> cells;
    for (const auto& row : m_rows) {
        // One vector of views is reused for each row; the views point into m_rows, which does not
        // change during the call.
        cells.assign(row.begin(), row.end());
        widths.Measure(cells);
    }
    for (const auto& row : m_rows) {
        cells.assign(row.begin(), row.end());
        widths.AppendRow(out, cells);
    }
}

namespace {

// A cell as the terminal is given it: control characters escaped (in scratch).
std::string_view Shown(std::string_view cell, std::string& scratch)
{
    if (IsTerminalSafe(cell))
        return cell;
    // The returned view points into scratch when escaping was needed, so it is valid only until
    // the caller's next call with the same scratch.
    scratch = TerminalUtf8(cell);
    return scratch;
}

} // namespace

void CTableWidths::Measure(std::span<const std::string_view> cells)
{
    if (m_widths.size() < cells.size())
        m_widths.resize(cells.size());
    std::string scratch;
    for (size_t i = 0; i < cells.size(); ++i)
        m_widths[i] = std::max(m_widths[i], Utf8Length(Shown(cells[i], scratch)));
}

void CTableWidths::AppendRow(std::string& out, std::span<const std::string_view> cells) const
{
    std::string scratch;
    for (size_t i = 0; i < cells.size(); ++i) {
        const std::string_view cell = Shown(cells[i], scratch);
        out += cell;
        if (i + 1 < cells.size()) {
            // A row with more cells than any measured row gets width 0 for the extra columns, so
            // those cells are separated by the gap alone.
            const size_t width = i < m_widths.size() ? m_widths[i] : 0;
            const size_t length = Utf8Length(cell);
            // Width 6, cell "AAPL" of length 4, gap 2: 2 + 2 = 4 blanks. The last cell gets no
            // padding, so lines end without trailing blanks.
            out.append((width > length ? width - length : 0) + m_nGap, ' ');
        }
    }
    out += '\n';
}

std::string StampText(const std::string& stamp, CQuoteLayout::EStamp form)
{
    // "Www Mmm dd hh:mm:ss yyyy", as every quote is stamped.
    const bool stamped = stamp.size() == 24 && stamp[3] == ' ' && stamp[7] == ' ' && stamp[10] == ' ' &&
                         stamp[13] == ':' && stamp[16] == ':' && stamp[19] == ' ';
    if (!stamped || form == CQuoteLayout::EStamp::Whole)
        return stamp;
    // Day keeps 15 characters from offset 4, giving "Sep 30 22:22:22". Time keeps 8 from offset
    // 11, giving "22:22:22".
    return form == CQuoteLayout::EStamp::Day ? stamp.substr(4, 15) : stamp.substr(11, 8);
}

std::string QuoteTable(const CTavrinDoc& doc, const CQuoteLayout& layout)
{
    CTextTable table({ "Symbol", "Last", "Change", "Volume", "High", "Low", "Last updated" });
    table.SetGap(layout.nGap);
    // The lock is held until the function returns, so it covers both the reads of the ticker
    // strings and Render.
    CSingleLock lock(doc.m_mutex);
    for (const auto& ticker : doc.m_arrTickers)
        table.AddRow({ ticker->m_strSymbol.str(), ticker->m_strLast.str(), ticker->m_strChange.str(),
                       ticker->m_strVolume.str(), ticker->m_strHigh.str(), ticker->m_strLow.str(),
                       StampText(ticker->m_strLastUpdated.str(), layout.stamp) });
    return table.Render();
}
