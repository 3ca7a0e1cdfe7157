// The market summary commands of the quotes view: asking for the summary of NYSE,
// NASDAQ or AMEX, showing the summary view when a summary page arrives, and switching
// to it.

#include "summary/ui/SummaryCommands.h"

#include "quotes/QuoteFeed.h"
#include "resources/CommandIds.h"
#include "summary/SummaryRequest.h"
#include "summary/ui/MktSumVw.h"
#include "widgets/ViewHost.h"

namespace {
// The three summary commands are enabled only while no summary is awaited.
void OnUpdateMarketSummary(const CSummaryCommands& c, unsigned, CCmdUI& ui)
{
    ui.Enable(!c.SummaryPending());
}

const CCommandEntry<CSummaryCommands> kSummaryCommands[] = {
    { ID_SUMMARY_NYSE, ID_SUMMARY_NYSE, [](CSummaryCommands& c, unsigned) { c.RequestMarketSummary(kSummaryNYSE); },
      OnUpdateMarketSummary },
    { ID_SUMMARY_NASDAQ, ID_SUMMARY_NASDAQ,
      [](CSummaryCommands& c, unsigned) { c.RequestMarketSummary(kSummaryNASDAQ); }, OnUpdateMarketSummary },
    { ID_SUMMARY_AMEX, ID_SUMMARY_AMEX, [](CSummaryCommands& c, unsigned) { c.RequestMarketSummary(kSummaryAMEX); },
      OnUpdateMarketSummary },
    { ID_VIEW_SUMMARY, ID_VIEW_SUMMARY, [](CSummaryCommands& c, unsigned) { c.OnViewSummary(); },
      [](const CSummaryCommands& c, unsigned, CCmdUI& ui) { ui.Enable(c.m_pSummaryView != nullptr); } },
};
}

bool CSummaryCommands::OnCmdMsg(unsigned id)
{
    return DispatchCommand<CSummaryCommands>(*this, kSummaryCommands, id);
}

bool CSummaryCommands::OnUpdateCmdUI(unsigned id, CCmdUI& ui) const
{
    return DispatchUpdate<CSummaryCommands>(*this, kSummaryCommands, id, ui);
}

bool CSummaryCommands::SummaryPending() const
{
    return m_feed.m_bSummaryPending;
}

void CSummaryCommands::RequestMarketSummary(int kind)
{
    std::unique_ptr<CRequest> request = MarketSummaryRequest(m_doc, kind);
    if (!request)
        return;
    m_feed.QueueRequest(std::move(request));
    m_feed.m_bSummaryPending = TRUE;
}

BOOL CSummaryCommands::ShowSummaryView()
{
    if (!m_pHost)
        return FALSE;
    if (!m_pSummaryView) {
        m_pSummaryView = new CMktSumVw(&m_feed, &m_quotesView, m_pHost);
        m_pHost->AddView(m_pSummaryView);
        m_pSummaryView->OnInitialUpdate();
    }
    m_pHost->SwitchView(m_pSummaryView);
    return TRUE;
}

void CSummaryCommands::OnSummaryPage(const CString& page)
{
    // The feed marks the summary as no longer awaited once the page is handed on.
    if (ShowSummaryView())
        m_pSummaryView->OnSummaryPage(page);
}

void CSummaryCommands::OnViewSummary()
{
    if (m_pSummaryView && m_pHost)
        m_pHost->SwitchView(m_pSummaryView);
}
