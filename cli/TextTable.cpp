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
                out.append(widths[i] - Utf8Length(row[i]) + 2, ' ');
        }
        out += '\n';
    }
}

std::string QuoteTable(const CTavrinDoc& doc)
{
    CTextTable table({ "Symbol", "Last", "Change", "Volume", "High", "Low", "Last updated" });
    CSingleLock lock(doc.m_mutex);
    for (const auto& ticker : doc.m_arrTickers)
        table.AddRow({ ticker->m_strSymbol.str(), ticker->m_strLast.str(), ticker->m_strChange.str(),
            ticker->m_strVolume.str(), ticker->m_strHigh.str(), ticker->m_strLow.str(),
            ticker->m_strLastUpdated.str() });
    return table.Render();
}
