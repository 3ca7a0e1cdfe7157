#pragma once
// The order of a ticker's trades: by date (mm/dd/yy as typed), a buy before a sell on
// the same day.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "document/TradeInf.h"
#include "platform/Arrays.h"

// What a trade is ordered by: the year with its century, the month, the day, then the
// kind (0 buy before 1 sell; any other kind a file may hold by its number).
struct CTradeDateKey {
    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nDay = 0;
    std::int32_t m_nBuySell = 0;

    auto operator<=>(const CTradeDateKey&) const = default;
};

// Year: four digits that end the date are the year itself (06/01/1965); otherwise the
// last two characters, 69 to 99 being 1969 to 1999 and 00 to 68 2000 to 2068. Month
// from the first two characters, day from DayField.
CTradeDateKey TradeDateKey(const CTradeInf& trade);

// Whether text is a date a trade can be recorded with: "M/D/YY" or "M/D/YYYY" (one or
// two digits of month and day) naming a day that exists, February 29 only in a leap
// year (a two-digit year read as above).
bool IsTradeDate(std::string_view text);

// The date a trade is stored with, from a date typed or given in a file: "M/D/YY" or
// "M/D/YYYY" as IsTradeDate takes them, kept as given; or ISO "YYYY-MM-DD", stored in
// the file's own form, "MM/DD/YY" for the years 1969 to 2068 that two digits name and
// "MM/DD/YYYY" for any other. Nothing when the text is neither or names no real day.
std::optional<CString> StoredTradeDate(std::string_view text);

// A trade's date as ISO "YYYY-MM-DD", read as TradeDateKey reads it; nothing when the
// stored text does not name a real day (a file may hold any text).
std::optional<std::string> IsoTradeDate(const CTradeInf& trade);

// Negative when a comes first, positive when b does, 0 for two trades of the same kind
// on the same day.
int CompareTradeDates(const CTradeInf& a, const CTradeInf& b);

// Puts the trades in the order of CompareTradeDates; trades that compare equal keep
// their order. The new order is the array's order from now on (and is saved with the
// document); sorting alone does not mark the document modified. When memory for the
// sort cannot be had, the trades stay as they are.
void SortTrades(CCompactOwningArray<CTradeInf>& trades);

// Today's local date as a trade dialog proposes it, "%m/%d/%y" (05/14/97), from the
// program's clock.
CString TodayTradeDate();
