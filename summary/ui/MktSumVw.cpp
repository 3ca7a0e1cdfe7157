/*
 * Shows the market summary report in a list. The view keeps a CMarketSummary, reads each arriving
 * page into it, and rebuilds its list model from SummaryRows. OnInitialUpdate must run before the
 * first page so that the images and the five columns exist, and CSummaryCommands does this when it
 * creates the view. View Quotes clears the feed's pending flag and has the host switch back to the
 * quotes view. Commands go through one table that serves both dispatch and UI update.
 */
#include "summary/ui/MktSumVw.h"

#include <array>

#include "quotes/QuoteFeed.h"
#include "resources/CommandIds.h"
#include "summary/SummaryRows.h"
#include "widgets/RowImages.h"
#include "widgets/ViewHost.h"

namespace {
// The width in pixels of each column of the report.
constexpr std::array<int, kSummaryColumns> kColumnWidths = { 100, 100, 150, 100, 100 };

// This is the only command the view handles, and its entry has no update handler.
const CCommandEntry<CMktSumVw> kSummaryViewCommands[] = {
    { ID_VIEW_QUOTES, ID_VIEW_QUOTES, [](CMktSumVw& v, unsigned) { v.OnViewQuotes(); }, nullptr },
};
}

CMktSumVw::CMktSumVw(CQuoteFeed* feed, QWidget* quotesView, CViewHost* host, QWidget* parent)
    : CListViewEx(parent)
    , m_pQuotesView(quotesView)
    , m_pFeed(feed)
    , m_pHost(host)
{
    setObjectName(QStringLiteral("MktSumVw"));
    m_bShowSelAlways = true;
}

void CMktSumVw::OnInitialUpdate()
{
    // The images are set before any row is added, and a base of 0 puts the unchanged, down and up
    // offsets at the first three images of the set.
    Model().SetImages(RowImages());
    m_nImageBase = 0;
    std::vector<CListModel::CColumn> columns;
    for (const char* heading : kSummaryColumnHeadings)
        columns.push_back({ heading, !columns.empty() });
    Model().SetColumns(std::move(columns));
    for (int column = 0; column < kSummaryColumns; ++column)
        SetColumnWidth(column, kColumnWidths[static_cast<std::size_t>(column)]);
}

void CMktSumVw::OnSummaryPage(const CString& page)
{
    // The result is dropped: a page that names no exchange leaves the report as it was.
    LoadSummaryPage(page);
}

bool CMktSumVw::LoadSummaryPage(std::string_view page)
{
    // On failure FillSummaryList is not reached, so the existing rows stay as they were.
    if (!m_summary.LoadSummaryPage(page))
        return false;
    FillSummaryList();
    return true;
}

void CMktSumVw::FillSummaryList()
{
    // The batch spans the clear and every insert, and it ends before the repaint.
    Model().BeginBatch();
    Model().DeleteAllItems();
    for (const CSummaryRow& row : SummaryRows(m_summary)) {
        const auto& cells = row.m_strCells;
        // Each row goes at the end of the list, with cells 1 to 4 as its subitems and its image at
        // the base plus the row's offset.
        const int added = Model().SetItem(Model().GetItemCount(), cells[0], m_nImageBase + row.m_nImage, nullptr,
                                          { cells[1], cells[2], cells[3], cells[4] });
        // The title with its time, and the headings, show whole at the given widths.
        Model().SetItemOverflow(added, row.m_bHeading);
    }
    Model().EndBatch();
    // The list is invalidated and then its viewport is repainted at once, so the new rows show
    // without waiting for a later paint.
    InvalidateList();
    ReportList()->viewport()->repaint();
}

void CMktSumVw::OnViewQuotes()
{
    // Clearing the flag enables the three summary commands again, since their update handler
    // enables them only while nothing is pending.
    m_pFeed->m_bSummaryPending = FALSE;
    m_pHost->SwitchView(m_pQuotesView);
}

bool CMktSumVw::OnCmdMsg(unsigned id)
{
    return DispatchCommand<CMktSumVw>(*this, kSummaryViewCommands, id);
}

bool CMktSumVw::OnUpdateCmdUI(unsigned id, CCmdUI& ui) const
{
    return DispatchUpdate<CMktSumVw>(*this, kSummaryViewCommands, id, ui);
}
