// The market summary commands of the quotes view: asking for the summary of NYSE,
// NASDAQ or AMEX, showing the summary view when a summary page arrives, and switching
// to it. The summary view itself is made by the window (see view/SummaryView.h).

#include "view/TavrinView.h"

#include "summary/SummaryRequest.h"
#include "resources/CommandIds.h"
#include "view/SummaryView.h"
#include "view/ViewHost.h"

namespace {
// The three summary commands are enabled only while no summary is awaited.
void OnUpdateMarketSummary(const CTavrinView& v, unsigned, CCmdUI& ui)
{
    ui.Enable(!v.Feed().m_bSummaryPending);
}

const CCommandEntry<CTavrinView> kSummaryCommands[] = {
    { ID_SUMMARY_NYSE, ID_SUMMARY_NYSE, [](CTavrinView& v, unsigned) { v.RequestMarketSummary(kSummaryNYSE); },
      OnUpdateMarketSummary },
    { ID_SUMMARY_NASDAQ, ID_SUMMARY_NASDAQ, [](CTavrinView& v, unsigned) { v.RequestMarketSummary(kSummaryNASDAQ); },
      OnUpdateMarketSummary },
    { ID_SUMMARY_AMEX, ID_SUMMARY_AMEX, [](CTavrinView& v, unsigned) { v.RequestMarketSummary(kSummaryAMEX); },
      OnUpdateMarketSummary },
    { ID_VIEW_SUMMARY, ID_VIEW_SUMMARY, [](CTavrinView& v, unsigned) { v.OnViewSummary(); },
      [](const CTavrinView& v, unsigned, CCmdUI& ui) { ui.Enable(v.m_pSummaryView != nullptr); } },
};
}

CTavrinView::CCommandTable CTavrinView::SummaryCommands()
{
    return kSummaryCommands;
}

void CTavrinView::RequestMarketSummary(int kind)
{
    std::unique_ptr<CRequest> request = MarketSummaryRequest(*m_pDoc, kind);
    if (!request)
        return;
    m_pFeed->QueueRequest(std::move(request));
    m_pFeed->m_bSummaryPending = TRUE;
}

BOOL CTavrinView::ShowSummaryView()
{
    if (!m_pHost)
        return FALSE;
    if (!m_pSummaryView)
        m_pSummaryView = m_pHost->CreateSummaryView(*this);
    m_pHost->SwitchView(m_pSummaryView->Widget());
    return TRUE;
}

void CTavrinView::OnSummaryPage(const CString& page)
{
    // The feed marks the summary as no longer awaited once the page is handed on.
    if (ShowSummaryView())
        m_pSummaryView->OnSummaryPage(page);
}

void CTavrinView::OnViewSummary()
{
    if (m_pSummaryView && m_pHost)
        m_pHost->SwitchView(m_pSummaryView->Widget());
}
