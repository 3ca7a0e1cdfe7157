// Price alerts in the quotes view: the Alert dialog over the whole portfolio (Portfolio >
// Alert).

#include "alerts/ui/AlertCommands.h"

#include "alerts/ui/AlertDlg.h"
#include "resources/CommandIds.h"

namespace {
// ID_CONFIG_ALERT is the only command in this table, which both OnCmdMsg and OnUpdateCmdUI search
// for ids.
const CCommandEntry<CAlertCommands> kAlertCommands[] = {
    { ID_CONFIG_ALERT, ID_CONFIG_ALERT, [](CAlertCommands& c, unsigned) { c.OnConfigAlert(); }, nullptr },
};
}

bool CAlertCommands::OnCmdMsg(unsigned id)
{
    return DispatchCommand<CAlertCommands>(*this, kAlertCommands, id);
}

bool CAlertCommands::OnUpdateCmdUI(unsigned id, CCmdUI& ui) const
{
    return DispatchUpdate<CAlertCommands>(*this, kAlertCommands, id, ui);
}

void CAlertCommands::OnConfigAlert()
{
    // The dialog gets plain pointers, while the tickers still belong to the document's
    // m_arrTickers.
    std::vector<CStkTicker*> tickers;
    tickers.reserve(m_doc.m_arrTickers.size());
    for (const auto& ticker : m_doc.m_arrTickers)
        tickers.push_back(ticker.get());
    CAlertDlg dialog(tickers, &m_doc, m_view.window());
    // Modal; its result is unused because only Apply stores targets.
    dialog.exec();
}
