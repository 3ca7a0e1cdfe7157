/*
 * Builds the rows that the summary report shows from a read summary. The rows are a title with the
 * exchange and the time, then for each of the three top lists two heading rows and one row per
 * entry, with each entry's image taken from the sign in its change text. The helpers in the
 * anonymous namespace append to the one vector that SummaryRows reserves and fills in order. A
 * default row counts as a heading row with the unchanged image, and only entry rows clear that
 * flag.
 */
#include "summary/SummaryRows.h"

#include "platform/Clock.h"

// The order here matches the order in which AddEntries fills m_strCells, so each heading stands
// over its own cell.
const std::array<const char*, kSummaryColumns> kSummaryColumnHeadings = { "Ticker", "Last", "Change", "Pct Change",
                                                                          "Volume" };

namespace {

// A row with text in the middle column only.
CSummaryRow HeadingRow(const CString& text)
{
    CSummaryRow row;
    // Index 2 is the middle of the five columns, so title and heading text sits under "Change".
    row.m_strCells[2] = text;
    return row;
}

void AddHeading(std::vector<CSummaryRow>& rows, const char* first, const char* second)
{
    rows.push_back(HeadingRow(first));
    rows.push_back(HeadingRow(second));
    // The empty row after the two headings keeps them apart from the first entry.
    rows.emplace_back();
}

void AddEntries(std::vector<CSummaryRow>& rows, const COwningArray<CStkTicker>& list)
{
    // Entries keep their list order, and an empty list adds no rows at all.
    for (const auto& entry : list) {
        CSummaryRow row;
        row.m_strCells = { entry->m_strSymbol, entry->m_strLast, entry->m_strChange, entry->m_strPctChange,
                           entry->m_strVolume };
        row.m_nImage = ChangeImage(entry->m_strChange);
        row.m_bHeading = false;
        rows.push_back(std::move(row));
    }
}

} // namespace

int ChangeImage(std::string_view change)
{
    // '+' is checked first, so a text that holds both signs counts as up. For example "+1 1/4" is
    // up, "-3/8" is down, and "0" or "n/a" is unchanged.
    if (change.find('+') != std::string_view::npos)
        return kImageUp;
    if (change.find('-') != std::string_view::npos)
        return kImageDown;
    return kImageUnchanged;
}

std::vector<CSummaryRow> SummaryRows(const CMarketSummary& summary)
{
    // The time is read once, so the title shows a single instant.
    const std::tm now = LocalTime(CurrentTime());
    std::vector<CSummaryRow> rows;
    // The 12 fixed rows are the title, three headings of three rows each, and the two separators
    // before the second and third lists.
    rows.reserve(12 + summary.m_arrVolume.size() + summary.m_arrGainers.size() + summary.m_arrLosers.size());
    rows.push_back(HeadingRow(summary.m_strExchange +
                              FormatString(" ( As of %02d:%02d:%02d )", now.tm_hour, now.tm_min, now.tm_sec)));

    AddHeading(rows, "Top 10 Volume", "   Leaders   ");
    AddEntries(rows, summary.m_arrVolume);
    // A separator goes before the second and third lists only.
    rows.emplace_back();
    AddHeading(rows, "Top 10 Pct", "   Gainers   ");
    AddEntries(rows, summary.m_arrGainers);
    rows.emplace_back();
    AddHeading(rows, "Top 10 Pct", "   Losers   ");
    AddEntries(rows, summary.m_arrLosers);
    return rows;
}
