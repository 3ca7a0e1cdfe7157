// Price alerts in the rows of the quotes view: the Alert dialog over one row (a double
// click), and the alert step of the clock tick, which shows the lamp in the rows whose
// band is reached and draws the user's attention once.

#include "view/TavrinView.h"

#include "alerts/PriceAlert.h"
#include "alerts/ui/AlertAction.h"
#include "alerts/ui/AlertDlg.h"
#include "widgets/ViewHost.h"

void CTavrinView::OnLButtonDblClk()
{
    // The list never sees the double click, so it starts no label edit.
    CStkTicker* ticker = nullptr;
    const int row = GetSelectedTicker(ticker, -1);
    if (row == -1 || !ticker)
        return;
    CAlertDlg dialog({ ticker }, m_pDoc, window());
    dialog.exec();
    UpdateItem(row);
}

BOOL CTavrinView::AlertTick()
{
    const CAlertStep step = ClockTickAlert(*m_pDoc, m_pFeed->m_nOutstanding, m_nImageBase);
    if (step.bTested)
        ReportQuotesState();
    if (!step.Fired())
        return FALSE;
    // The rows are replaced with drawing switched off, so the list is painted once.
    setUpdatesEnabled(false);
    for (CStkTicker* ticker : step.arrFired)
        ShowTickerRow(ticker, -1);
    RaiseAlert(step.arrFired);
    setUpdatesEnabled(true);
    repaint();
    return TRUE;
}

void CTavrinView::RaiseAlert(const std::vector<CStkTicker*>& fired)
{
    ::RaiseAlert(m_pDoc->m_nAlertType, m_pDoc->m_strAlertWave, m_pHost ? m_pHost->Window() : window(), fired);
}
