/*
 * Turns the trade dialog's typed fields into an amount text and a recorded trade. ComputeAmount
 * reads only the entry. AppendTrade checks the trade kind and the holding before it builds
 * anything, then copies the texts exactly as typed, changes the shares on hand through
 * ChangeShareCount and tells the document.
 */
#include "trading/TradeEntry.h"

#include "document/PriceNumber.h"
#include "platform/Numbers.h"
#include "trading/ShareCount.h"
#include "trading/TradeText.h"

std::optional<CString> ComputeAmount(const CTradeEntry& entry)
{
    if (entry.m_strPrice.IsEmpty() || entry.m_strShares.IsEmpty())
        return std::nullopt;
    const double price = PriceNumber(entry.m_strPrice);
    const int shares = AtoI(entry.m_strShares);
    double amount = shares * price;
    if (!entry.m_strCommission.IsEmpty()) {
        // The commission deliberately skips the fraction reading that the price gets:
        // amounts already stored in portfolios were computed this way.
        const double commission = AtoF(entry.m_strCommission);
        // Only kind 0 adds the commission; any other kind, including the unchosen -1, subtracts
        // it. For a buy of 100 shares at 12 1/2 with 9.95 commission: 1250 + 9.95 = 1259.95.
        amount = entry.m_nBuySell == 0 ? amount + commission : amount - commission;
    }
    return MoneyText(FormatFixed(amount));
}

bool ExceedsSharesOnHand(const CStkTicker& ticker, const CString& shares)
{
    return static_cast<std::uint32_t>(AtoI(shares)) > ticker.m_nSharesOnHand;
}

ETradeResult AppendTrade(CTavrinDoc& doc, CStkTicker& ticker, const CTradeEntry& entry)
{
    const bool sell = entry.m_nBuySell == 1;
    // Both checks come before the trade is built, so a rejected entry leaves the trades and the
    // share count untouched.
    if (!sell && entry.m_nBuySell != 0)
        return ETradeResult::NoTradeKind;
    if (sell && ExceedsSharesOnHand(ticker, entry.m_strShares))
        return ETradeResult::SellRefused;

    auto trade = std::make_unique<CTradeInf>();
    trade->m_strDate = entry.m_strDate;
    trade->m_strPrice = entry.m_strPrice;
    trade->m_strShares = entry.m_strShares;
    trade->m_strCommission = entry.m_strCommission;
    trade->m_strAmount = entry.m_strAmount;
    trade->m_nBuySell = entry.m_nBuySell;
    ticker.m_arrTrades.push_back(std::move(trade));

    // This is the same AtoI reading the sell check used; ChangeShareCount clamps, so a huge buy
    // stops at the largest count instead of wrapping.
    const std::int64_t shares = AtoI(entry.m_strShares);
    ticker.m_nSharesOnHand = ChangeShareCount(ticker.m_nSharesOnHand, sell ? -shares : shares);
    doc.TickerChanged(ticker, ETickerChange::Trades);
    return ETradeResult::Recorded;
}
