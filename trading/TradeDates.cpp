#include "trading/TradeDates.h"

#include <algorithm>
#include <ctime>
#include <new>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "trading/TradeText.h"

namespace {

// Two-digit years before 69 belong to the 2000s, so that trades after the turn of the
// century sort after those before it.
constexpr int kCenturyPivot = 69;

int YearWithCentury(int twoDigitYear)
{
    return twoDigitYear < kCenturyPivot ? 2000 + twoDigitYear : 1900 + twoDigitYear;
}

} // namespace

CTradeDateKey TradeDateKey(const CTradeInf& trade)
{
    const std::string_view date = trade.m_strDate;
    CTradeDateKey key;
    key.m_nYear = YearWithCentury(DigitsToInt(date.substr(date.size() > 2 ? date.size() - 2 : 0)));
    key.m_nMonth = DigitsToInt(date.substr(0, 2));
    key.m_nDay = DigitsToInt(DayText(date));
    key.m_nBuySell = trade.m_nBuySell;
    return key;
}

int CompareTradeDates(const CTradeInf& a, const CTradeInf& b)
{
    const auto order = TradeDateKey(a) <=> TradeDateKey(b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void SortTrades(COwningArray<CTradeInf>& trades)
{
    if (trades.size() < 2)
        return;
    // Each key is read once and the sort compares the keys, which are plain numbers:
    // the comparison is a consistent order, so the sort stays within the array.
    std::vector<std::pair<CTradeDateKey, std::size_t>> order;
    COwningArray<CTradeInf> sorted;
    try {
        order.reserve(trades.size());
        sorted.reserve(trades.size());
    } catch (const std::bad_alloc&) {
        return;
    }
    // A null entry (none is ever stored) goes last, where the gains stop anyway.
    std::size_t nulls = 0;
    for (std::size_t i = 0; i < trades.size(); ++i) {
        if (trades[i])
            order.emplace_back(TradeDateKey(*trades[i]), i);
        else
            ++nulls;
    }
    const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (nulls == 0 && std::is_sorted(order.begin(), order.end(), byKey))
        return; // trades saved after an earlier sort are in order already
    std::stable_sort(order.begin(), order.end(), byKey);
    for (const auto& [key, index] : order)
        sorted.push_back(std::move(trades[index]));
    sorted.resize(sorted.size() + nulls);
    trades = std::move(sorted);
}

CString TodayTradeDate()
{
    const std::tm now = LocalTime(CurrentTime());
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%m/%d/%y", &now);
    return CString(text, static_cast<int>(length));
}
