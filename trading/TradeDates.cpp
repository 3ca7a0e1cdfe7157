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

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The year of a date text: four digits at its end are the year itself, anything else
// is read by its last two characters with the century pivot.
int TradeYear(std::string_view date)
{
    size_t digits = 0;
    while (digits < date.size() && IsDigit(date[date.size() - 1 - digits]))
        ++digits;
    if (digits == 4)
        return DigitsToInt(date.substr(date.size() - 4));
    return YearWithCentury(DigitsToInt(date.substr(date.size() > 2 ? date.size() - 2 : 0)));
}

// Takes a run of 1 to maxDigits digits from the front of text; its length, 0 for none
// or a longer run.
size_t TakeNumber(std::string_view& text, size_t maxDigits, int& value)
{
    size_t n = 0;
    while (n < text.size() && IsDigit(text[n]))
        ++n;
    if (n == 0 || n > maxDigits)
        return 0;
    value = DigitsToInt(text.substr(0, n));
    text.remove_prefix(n);
    return n;
}

bool TakeSlash(std::string_view& text)
{
    if (text.empty() || text.front() != '/')
        return false;
    text.remove_prefix(1);
    return true;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : kDays[month - 1];
}

} // namespace

CTradeDateKey TradeDateKey(const CTradeInf& trade)
{
    const std::string_view date = trade.m_strDate;
    CTradeDateKey key;
    key.m_nYear = TradeYear(date);
    key.m_nMonth = DigitsToInt(date.substr(0, 2));
    key.m_nDay = DigitsToInt(DayText(date));
    key.m_nBuySell = trade.m_nBuySell;
    return key;
}

bool IsTradeDate(std::string_view text)
{
    int month = 0;
    int day = 0;
    int year = 0;
    if (!TakeNumber(text, 2, month) || !TakeSlash(text) || !TakeNumber(text, 2, day) || !TakeSlash(text))
        return false;
    const size_t yearDigits = TakeNumber(text, 4, year);
    if (!text.empty() || (yearDigits != 2 && yearDigits != 4) || (yearDigits == 4 && year == 0))
        return false;
    if (yearDigits == 2)
        year = YearWithCentury(year);
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

std::optional<CString> StoredTradeDate(std::string_view text)
{
    if (IsTradeDate(text))
        return CString(text);
    std::string_view rest = text;
    int year = 0;
    int month = 0;
    int day = 0;
    const auto dash = [&rest] {
        if (rest.empty() || rest.front() != '-')
            return false;
        rest.remove_prefix(1);
        return true;
    };
    if (TakeNumber(rest, 4, year) != 4 || !dash() || TakeNumber(rest, 2, month) != 2 || !dash() ||
        TakeNumber(rest, 2, day) != 2 || !rest.empty())
        return std::nullopt;
    if (year == 0 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    const bool twoDigits = year >= 1900 + kCenturyPivot && year < 2000 + kCenturyPivot;
    return FormatString(twoDigits ? "%02d/%02d/%02d" : "%02d/%02d/%04d", month, day, twoDigits ? year % 100 : year);
}

std::optional<std::string> IsoTradeDate(const CTradeInf& trade)
{
    const CTradeDateKey key = TradeDateKey(trade);
    if (!IsTradeDate(trade.m_strDate) || key.m_nYear > 9999)
        return std::nullopt;
    return FormatString("%04d-%02d-%02d", key.m_nYear, key.m_nMonth, key.m_nDay).str();
}

int CompareTradeDates(const CTradeInf& a, const CTradeInf& b)
{
    const auto order = TradeDateKey(a) <=> TradeDateKey(b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void SortTrades(CCompactOwningArray<CTradeInf>& trades)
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
