// The trade command of the quotes view: the Trade Details dialog over the portfolio,
// opened on the ticker of the first selected row.

#include "trading/ui/TradeCommands.h"

#include "resources/CommandIds.h"
#include "trading/ui/TradeDetailsDlg.h"

namespace {
const CCommandEntry<CTradeCommands> kTradeCommands[] = {
    { ID_TRADE, ID_TRADE, [](CTradeCommands& c, unsigned) { c.OnTrade(); }, nullptr },
};
}

bool CTradeCommands::OnCmdMsg(unsigned id)
{
    return DispatchCommand<CTradeCommands>(*this, kTradeCommands, id);
}

bool CTradeCommands::OnUpdateCmdUI(unsigned id, CCmdUI& ui) const
{
    return DispatchUpdate<CTradeCommands>(*this, kTradeCommands, id, ui);
}

void CTradeCommands::OnTrade()
{
    const CStkTicker* ticker = m_firstSelected();
    const CString symbol = ticker ? ticker->m_strSymbol : CString();
    std::vector<CStkTicker*> tickers;
    tickers.reserve(m_doc.m_arrTickers.size());
    for (const auto& each : m_doc.m_arrTickers)
        tickers.push_back(each.get());
    CTradeDetailsDlg dialog(tickers, &m_doc, symbol, m_dialogParent());
    dialog.exec();
}
