/*
 * Turns a ticker's trades into the seven cells of a Trade Details row and builds the two dialog
 * captions. TradeRowCells is TradeRowView with each cell copied, so both fill the same columns by
 * the same rules.
 */
#include "trading/TradeList.h"

#include "trading/TradeText.h"

CTradeRow TradeRowCells(const CTradeInf& trade)
{
    // Owns the gain's money text that the views point into, so it must outlive the copies made in
    // the loop below.
    CString gain;
    const CTradeRowView view = TradeRowView(trade, gain);
    CTradeRow row;
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = CString(view[i]);
    return row;
}

CTradeRowView TradeRowView(const CTradeInf& trade, CString& gain)
{
    CTradeRowView row;
    row[0] = trade.m_strDate;
    // 0 is a buy and 1 a sell; any other kind leaves both price columns empty and shows no gain.
    if (trade.m_nBuySell == 0) {
        row[1] = trade.m_strPrice;
    } else if (trade.m_nBuySell == 1) {
        row[2] = trade.m_strPrice;
        if (!trade.m_strGain.IsEmpty()) {
            gain = MoneyText(trade.m_strGain);
            row[5] = gain;
        }
    }
    row[3] = trade.m_strShares;
    row[4] = trade.m_strAmount;
    row[6] = trade.m_strCommission;
    return row;
}

CString TradeDetailsCaption(const CStkTicker& ticker)
{
    return "Trade Details for " + ticker.m_strSymbol + FormatString(" - Shares on Hand: %u", ticker.m_nSharesOnHand);
}

CString TradeCaption(const CStkTicker& ticker)
{
    return "Trade  " + ticker.m_strSymbol + FormatString(" - Shares on Hand: %u", ticker.m_nSharesOnHand);
}
