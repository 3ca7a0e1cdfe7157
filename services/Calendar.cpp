/*
 * Converts between calendar dates and a day count from 1970-01-01, finds weekdays and trading
 * days, and places UTC moments at a local or fixed offset. Everything else is built on
 * DaysFromCivil and CivilFromDays. The US Eastern offset is worked out from the second Sunday of
 * March and the first Sunday of November of the Eastern year, and four formatters turn day numbers
 * or minutes into text.
 */
#include "services/Calendar.h"

#include <array>
#include <cstdio>
#include <ctime>

// The year is counted as starting in March, so a leap day falls at its end. Example: 2000-03-01
// gives era 5, yoe 0 and doy 0, so the result is 730485 - 719468 = 11017.
int DaysFromCivil(const SDate& date)
{
    // Howard Hinnant's days_from_civil.
    const int y = date.m_nYear - (date.m_nMonth <= 2 ? 1 : 0);
    // Subtracting 399 before dividing turns truncation into floor division for years before 0.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (date.m_nMonth + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + date.m_nDay - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil: day 0 gives 1970-01-01 and 11017 gives 2000-03-01.
SDate CivilFromDays(int day)
{
    const int z = day + 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    SDate date;
    date.m_nDay = doy - (153 * mp + 2) / 5 + 1;
    date.m_nMonth = mp < 10 ? mp + 3 : mp - 9;
    date.m_nYear = yoe + era * 400 + (date.m_nMonth <= 2 ? 1 : 0);
    return date;
}

int WeekdayOf(int day)
{
    const int w = (day + 4) % 7; // 1970-01-01 was a Thursday
    // The % of a negative day is negative, hence the +7: day -5 gives -1, then 6, Saturday
    // 1969-12-27.
    return w < 0 ? w + 7 : w;
}

bool IsTradingDay(int day)
{
    const int w = WeekdayOf(day);
    return w != 0 && w != 6;
}

int PreviousTradingDay(int day)
{
    // The do-while always steps back at least once, so a Monday gives the Friday three days
    // earlier. Only weekends are skipped; holidays are not known here.
    do {
        --day;
    } while (!IsTradingDay(day));
    return day;
}

int TradingDayOnOrBefore(int day)
{
    // A weekday is returned as it is, while a Sunday steps back to the Friday before.
    while (!IsTradingDay(day))
        --day;
    return day;
}

SDate AddMonths(const SDate& date, int months)
{
    static constexpr std::array<int, 12> kLength { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // Months are counted in one running index, so with a 2000-01-31 start and +1 the index points
    // at February 2000.
    int index = date.m_nYear * 12 + (date.m_nMonth - 1) + months;
    SDate result;
    result.m_nYear = index / 12;
    result.m_nMonth = index % 12 + 1;
    const bool leap = (result.m_nYear % 4 == 0 && result.m_nYear % 100 != 0) || result.m_nYear % 400 == 0;
    int length = kLength[static_cast<std::size_t>(result.m_nMonth - 1)] + (result.m_nMonth == 2 && leap ? 1 : 0);
    // That February is a leap month with 29 days, so day 31 becomes 29.
    result.m_nDay = date.m_nDay < length ? date.m_nDay : length;
    return result;
}

SLocalMoment LocalMomentOf(TimePoint when)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local {};
    // localtime_r is the POSIX form and applies the process's time zone.
    localtime_r(&t, &local);
    SLocalMoment moment;
    moment.m_nDay = DaysFromCivil({ local.tm_year + 1900, local.tm_mon + 1, local.tm_mday });
    moment.m_nMinuteOfDay = local.tm_hour * 60 + local.tm_min;
    moment.m_nSecond = local.tm_sec;
    return moment;
}

SLocalMoment MomentAtOffset(long long utcSeconds, int offsetSeconds)
{
    const long long local = utcSeconds + offsetSeconds;
    long long day = local / 86400;
    // Floors the division for moments before 1970: a local value of -1 gives day -1, minute 1439,
    // second 59.
    if (local % 86400 < 0)
        --day;
    const long long second = local - day * 86400;
    SLocalMoment moment;
    moment.m_nDay = static_cast<int>(day);
    moment.m_nMinuteOfDay = static_cast<int>(second / 60);
    moment.m_nSecond = static_cast<int>(second % 60);
    return moment;
}

int UsEasternOffset(long long utcSeconds)
{
    // The year is found at standard time, which is enough because the switches in March and
    // November lie far from the turn of the year.
    const int year = CivilFromDays(MomentAtOffset(utcSeconds, -5 * 3600).m_nDay).m_nYear;
    const auto sunday = [year](int month, int nth) {
        const int first = DaysFromCivil({ year, month, 1 });
        // The first Sunday on or after the month's first day, plus nth - 1 weeks.
        return first + (7 - WeekdayOf(first)) % 7 + 7 * (nth - 1);
    };
    // 2:00 EST is 7:00 UTC, and 2:00 EDT is 6:00 UTC.
    const long long summerFrom = sunday(3, 2) * 86400LL + 7 * 3600;   // 2:00 EST
    const long long summerUntil = sunday(11, 1) * 86400LL + 6 * 3600; // 2:00 EDT
    return utcSeconds >= summerFrom && utcSeconds < summerUntil ? -4 * 3600 : -5 * 3600;
}

namespace {
constexpr std::array<const char*, 12> kMonthNames { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
constexpr std::array<const char*, 12> kMonthCaps { "JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC" };
}

std::string FormatLongDate(int day)
{
    const SDate d = CivilFromDays(day);
    char text[32];
    std::snprintf(text, sizeof text, "%s %d, %d", kMonthNames[static_cast<std::size_t>(d.m_nMonth - 1)], d.m_nDay,
                  d.m_nYear);
    return text;
}

std::string FormatShortDate(int day)
{
    const SDate d = CivilFromDays(day);
    char text[32];
    // Keeps the two-digit year in 0..99 for years before 0 as well.
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", d.m_nMonth, d.m_nDay, ((d.m_nYear % 100) + 100) % 100);
    return text;
}

std::string FormatAxisDate(int day)
{
    const SDate d = CivilFromDays(day);
    char text[32];
    std::snprintf(text, sizeof text, "%s %d", kMonthCaps[static_cast<std::size_t>(d.m_nMonth - 1)], d.m_nDay);
    return text;
}

std::string FormatClock(int minuteOfDay)
{
    char text[16];
    // The hour is not padded: minute 570 gives "9:30".
    std::snprintf(text, sizeof text, "%d:%02d", minuteOfDay / 60, minuteOfDay % 60);
    return text;
}
