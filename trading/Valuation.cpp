/*
 * Values positions by average cost. ValuePosition orders a ticker's trades by date key, replays
 * buys and sells into shares held and their cost, then prices them at the last quote when there is
 * one; ValuePortfolio sums the positions that have shares, and MoneyText formats the amounts.
 */
#include "trading/Valuation.h"

#include <algorithm>
#include <cmath>

#include "document/PriceNumber.h"
#include "platform/Numbers.h"
#include "trading/TradeDates.h"

namespace {

// The trade's amount without its first character (the '$'), as a number; a trade
// recorded without an amount counts its shares times its price and commission.
double BuyAmount(const CTradeInf& trade)
{
    const std::string_view amount = trade.m_strAmount;
    if (!amount.empty())
        return PriceNumber(amount.substr(1));
    return AtoI(trade.m_strShares) * PriceNumber(trade.m_strPrice) + AtoF(trade.m_strCommission);
}

} // namespace

CPositionValue ValuePosition(const CStkTicker& ticker)
{
    std::vector<std::pair<CTradeDateKey, const CTradeInf*>> trades;
    trades.reserve(ticker.m_arrTrades.size());
    for (const auto& trade : ticker.m_arrTrades)
        if (trade)
            trades.emplace_back(TradeDateKey(*trade), trade.get());
    // A stable sort keeps trades with equal keys in their list order, so same-day trades replay as
    // entered.
    std::stable_sort(trades.begin(), trades.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    CPositionValue value;
    value.pTicker = &ticker;
    double held = 0;
    double cost = 0;
    for (const auto& [key, trade] : trades) {
        // A negative share count counts as none.
        const double shares = std::max(AtoI(trade->m_strShares), 0);
        if (trade->m_nBuySell == 0) {
            held += shares;
            cost += BuyAmount(*trade);
        } else if (trade->m_nBuySell == 1 && held > 0) {
            if (shares >= held) {
                held = 0;
                cost = 0;
            } else {
                // Holding 100 shares at a cost of 1000 and selling 30 takes 1000 × 30 / 100 = 300,
                // leaving 70 shares at 700.
                cost -= cost * shares / held;
                held -= shares;
            }
        }
    }
    // Capped at the largest 32-bit value before the cast.
    value.nShares = static_cast<std::uint32_t>(std::min(held, 4294967295.0));
    value.cost = value.nShares ? cost : 0;
    // Market figures only with a last price that reads as a price; otherwise they stay empty.
    if (!ticker.m_strLast.IsEmpty() && IsPriceText(ticker.m_strLast)) {
        value.last = PriceNumber(ticker.m_strLast);
        value.marketValue = value.nShares * *value.last;
        value.unrealizedGain = *value.marketValue - value.cost;
        value.dayChange = value.nShares * PriceNumber(ticker.m_strChange);
    }
    return value;
}

CPortfolioValue ValuePortfolio(const CTavrinDoc& doc)
{
    CPortfolioValue total;
    for (const auto& ticker : doc.m_arrTickers) {
        CPositionValue position = ValuePosition(*ticker);
        // Positions without shares add neither cost nor a row.
        if (position.nShares == 0)
            continue;
        total.cost += position.cost;
        if (position.marketValue) {
            total.marketValue += *position.marketValue;
            total.unrealizedGain += *position.unrealizedGain;
            total.dayChange += *position.dayChange;
        }
        total.positions.push_back(position);
    }
    return total;
}

CString MoneyText(double amount)
{
    const double cents = std::round(amount * 100);
    // Comparing to zero turns -0.0 into 0.0: -0.004 rounds to -0 cents and shows "$0.00", not
    // "$-0.00".
    return FormatString("$%.2f", cents / 100 == 0 ? 0.0 : cents / 100);
}
