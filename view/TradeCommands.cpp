// The trade command of the quotes view: the Trade Details dialog over the portfolio,
// opened on the ticker of the first selected row.

#include "view/TavrinView.h"

#include "resources/CommandIds.h"
#include "trading/ui/TradeDetailsDlg.h"
#include "view/ViewHost.h"

namespace {
const CCommandEntry<CTavrinView> kTradeCommands[] = {
    { ID_TRADE, ID_TRADE, [](CTavrinView& v, unsigned) { v.OnTrade(); }, nullptr },
};
}

CTavrinView::CCommandTable CTavrinView::TradeCommands()
{
    return kTradeCommands;
}

void CTavrinView::OnTrade()
{
    CStkTicker* ticker = nullptr;
    GetSelectedTicker(ticker, -1);
    const CString symbol = ticker ? ticker->m_strSymbol : CString();
    std::vector<CStkTicker*> tickers;
    tickers.reserve(m_pDoc->m_arrTickers.size());
    for (const auto& each : m_pDoc->m_arrTickers)
        tickers.push_back(each.get());
    CTradeDetailsDlg dialog(tickers, m_pDoc, symbol, m_pHost ? m_pHost->Window() : window());
    dialog.exec();
}
