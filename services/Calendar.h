#pragma once
// Dates of the simulated market: days counted from 1970-01-01 in local time,
// trading days (Monday to Friday) and the regular session 9:30 to 16:00.

#include <chrono>
#include <string>

using TimePoint = std::chrono::system_clock::time_point;

struct SDate {
    int m_nYear = 1970;
    int m_nMonth = 1; // 1..12
    int m_nDay = 1;   // 1..31
};

// Where a moment lies: its local day, and the minute of that day.
struct SLocalMoment {
    int m_nDay = 0;         // days since 1970-01-01
    int m_nMinuteOfDay = 0; // 0..1439
    int m_nSecond = 0;
};

constexpr int kSessionOpenMinute = 9 * 60 + 30;
constexpr int kSessionMinutes = 390; // 9:30 to 16:00

int DaysFromCivil(const SDate& date);
SDate CivilFromDays(int day);
int WeekdayOf(int day); // 0 Sunday .. 6 Saturday
bool IsTradingDay(int day);
int PreviousTradingDay(int day); // the last trading day strictly before day
int TradingDayOnOrBefore(int day);
SDate AddMonths(const SDate& date, int months); // day clamped to the month's length

SLocalMoment LocalMomentOf(TimePoint when);
// Where a moment given in seconds since 1970 (UTC) lies at a fixed offset from UTC
// (an exchange's local time, as a live source states it).
SLocalMoment MomentAtOffset(long long utcSeconds, int offsetSeconds);
// US Eastern time's offset from UTC at a moment: -5 h, or -4 h from the second
// Sunday of March (2:00) to the first Sunday of November (2:00).
int UsEasternOffset(long long utcSeconds);

// "Dec 16, 1999"
std::string FormatLongDate(int day);
// "12/16/99"
std::string FormatShortDate(int day);
// "MON DD" for chart axes, e.g. "DEC 16"
std::string FormatAxisDate(int day);
// "10:32" from a minute of the day
std::string FormatClock(int minuteOfDay);
