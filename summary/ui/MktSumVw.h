#pragma once
// The market summary view: the report of one exchange's three top-ten lists (a title
// row with the exchange and the time, then the volume leaders, the percentage gainers
// and the percentage losers under their headings) in a full-row list, with each
// entry's image and colour by the sign of its change. It takes the quotes view's place
// in the window when the first summary page arrives, shows every later page, and
// View Quotes gives the place back. Reading the page and laying out the rows is the
// summary's UI-free code; this view only shows the rows.

#include <string_view>

#include "platform/CmdTarget.h"
#include "summary/MarketSummary.h"
#include "widgets/ListViewEx.h"

class CQuoteFeed;
class CViewHost;

class CMktSumVw : public CListViewEx, public CCmdTarget {
public:
    // feed: the quotes view's feed, whose summary View Quotes no longer awaits.
    // quotesView: the view View Quotes goes back to. host: the window both views live in.
    CMktSumVw(CQuoteFeed* feed, QWidget* quotesView, CViewHost* host, QWidget* parent = nullptr);

    // The row images and the five columns.
    void OnInitialUpdate();

    // A summary page arrived: read it and show its report. A page that names no
    // exchange leaves the report as it was.
    void OnSummaryPage(const CString& page);
    // Reads the page into the three lists and shows them; returns false, leaving the
    // rows as they were, when the page names no exchange.
    bool LoadSummaryPage(std::string_view page);
    // Lays the report's rows out from the three lists.
    void FillSummaryList();
    // View Quotes: the summary is no longer awaited, and the quotes view comes back.
    void OnViewQuotes();

    bool OnCmdMsg(unsigned id) override;
    bool OnUpdateCmdUI(unsigned id, CCmdUI& ui) const override;

    QWidget* m_pQuotesView;
    // The first of the three change images: unchanged, down, up.
    int m_nImageBase = 0;
    // The three lists (m_arrVolume, m_arrGainers, m_arrLosers) and m_strExchange.
    CMarketSummary m_summary;

private:
    CQuoteFeed* m_pFeed;
    CViewHost* m_pHost;
};
