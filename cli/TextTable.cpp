#include "cli/TextTable.h"

#include <algorithm>

#include "platform/Utf8.h"

CTextTable::CTextTable(std::vector<std::string> headings)
{
    m_rows.push_back(std::move(headings));
}

void CTextTable::AddRow(std::vector<std::string> cells)
{
    for (std::string& cell : cells) {
        if (!IsTerminalSafe(cell))
            cell = TerminalUtf8(cell);
    }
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
    std::vector<size_t> widths;
    for (const auto& row : m_rows) {
        widths.resize(std::max(widths.size(), row.size()));
        for (size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], Utf8Length(row[i]));
    }
    for (const auto& row : m_rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            out += row[i];
            if (i + 1 < row.size())
                out.append(widths[i] - Utf8Length(row[i]) + m_nGap, ' ');
        }
        out += '\n';
    }
}

std::string StampText(const std::string& stamp, CQuoteLayout::EStamp form)
{
    // "Www Mmm dd hh:mm:ss yyyy", as every quote is stamped.
    const bool stamped = stamp.size() == 24 && stamp[3] == ' ' && stamp[7] == ' ' && stamp[10] == ' ' &&
                         stamp[13] == ':' && stamp[16] == ':' && stamp[19] == ' ';
    if (!stamped || form == CQuoteLayout::EStamp::Whole)
        return stamp;
    return form == CQuoteLayout::EStamp::Day ? stamp.substr(4, 15) : stamp.substr(11, 8);
}

std::string QuoteTable(const CTavrinDoc& doc, const CQuoteLayout& layout)
{
    CTextTable table({ "Symbol", "Last", "Change", "Volume", "High", "Low", "Last updated" });
    table.SetGap(layout.nGap);
    CSingleLock lock(doc.m_mutex);
    for (const auto& ticker : doc.m_arrTickers)
        table.AddRow({ ticker->m_strSymbol.str(), ticker->m_strLast.str(), ticker->m_strChange.str(),
            ticker->m_strVolume.str(), ticker->m_strHigh.str(), ticker->m_strLow.str(),
            StampText(ticker->m_strLastUpdated.str(), layout.stamp) });
    return table.Render();
}
