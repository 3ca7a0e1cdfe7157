/*
 * Replays a ticker's trades in their stored order to find each sell's gain and the final holding,
 * at average cost: netCost / held is the cost per share still owned. Because the replay depends on
 * order, SortAndComputeGains sorts first. RemoveTrades only deletes entries and leaves the
 * recomputation to its caller.
 */
#include "trading/TradeGains.h"

#include <algorithm>

#include "document/PriceNumber.h"
#include "platform/Numbers.h"
#include "trading/ShareCount.h"
#include "trading/TradeDates.h"

namespace {

// The trade's amount without its first character (the '$'), as a number.
double AmountValue(const CTradeInf& trade)
{
    const std::string_view amount = trade.m_strAmount;
    // An empty amount stays empty, because substr(1) of an empty view would throw.
    return PriceNumber(amount.substr(amount.empty() ? 0 : 1));
}

} // namespace

void ComputeGains(CStkTicker& ticker)
{
    std::uint32_t held = 0;
    double netCost = 0;
    ticker.m_nSharesOnHand = 0;
    for (const auto& entry : ticker.m_arrTrades) {
        // A null entry ends the replay, and SortTrades puts nulls last.
        if (!entry)
            break;
        CTradeInf& trade = *entry;
        const std::int64_t shares = AtoI(trade.m_strShares);
        if (trade.m_nBuySell == 0) {
            netCost += AmountValue(trade);
            // The unclamped 64-bit sum shows whether a negative buy went below zero.
            const std::int64_t count = held + shares;
            held = ChangeShareCount(held, shares);
            if (count < 0) // a negative buy beyond the holding closes it like an oversell
                netCost = 0;
        } else if (trade.m_nBuySell == 1) {
            if (held == 0) {
                trade.m_strGain.Empty();
            } else {
                const double price = PriceNumber(trade.m_strPrice);
                const double commission = PriceNumber(trade.m_strCommission);
                // After buys of 100 shares for $1000, a sell of 40 at 12 with 5 commission gains
                // 40 × (12 − 10) − 5 = 75.
                const double gain = static_cast<double>(shares) * (price - netCost / held) - commission;
                trade.m_strGain = FormatFixed(gain);
                const std::int64_t left = held - shares;
                held = ChangeShareCount(held, -shares);
                // A closed position starts its net cost again, so that its result is
                // not carried into the next one.
                netCost = left <= 0 ? 0 : netCost - AmountValue(trade);
            }
        }
        ticker.m_nSharesOnHand = held;
    }
}

void SortAndComputeGains(CStkTicker& ticker)
{
    SortTrades(ticker.m_arrTrades);
    ComputeGains(ticker);
}

int RemoveTrades(CTavrinDoc& doc, CStkTicker& ticker, const std::vector<const CTradeInf*>& trades)
{
    int removed = 0;
    for (const CTradeInf* trade : trades) {
        if (!trade)
            continue;
        // Entries are matched by address, so a pointer this ticker does not own, or one listed
        // twice, is skipped.
        auto found = std::find_if(ticker.m_arrTrades.begin(), ticker.m_arrTrades.end(),
                                  [trade](const auto& owned) { return owned.get() == trade; });
        if (found == ticker.m_arrTrades.end())
            continue;
        ticker.m_arrTrades.erase(found);
        ++removed;
    }
    // The document hears of the change once, and not at all when nothing matched.
    if (removed > 0)
        doc.TickerChanged(ticker, ETickerChange::Trades);
    return removed;
}
