/*
 * Decides from the document's update mode, weekend flag and market times whether automatic updates
 * may run, and turns the last refresh and the current moment into the update pane's countdown.
 * ClockTickText is the entry point: it asks InUpdateWindow first and calls SecondsToNextUpdate
 * only inside the window with at least one ticker. Both parse the market times with ReadMarketTime
 * and read local time through LocalTime.
 */
#include "quotes/UpdateSchedule.h"

#include <algorithm>
#include <climits>

#include "platform/Clock.h"
#include "platform/Numbers.h"

CMarketTime ReadMarketTime(const CString& text)
{
    CMarketTime time;
    int colon = text.Find(':');
    if (colon == -1)
        return time;
    // The two parts go through AtoI, so "9:30" gives hour 9 and minute 30.
    time.nHour = AtoI(text.Left(colon));
    time.nMinute = AtoI(text.Mid(colon + 1));
    return time;
}

int ClampUpdateInterval(std::int32_t milliseconds)
{
    return std::max<std::int32_t>(milliseconds, 1000);
}

BOOL InUpdateWindow(const CTavrinDoc& doc, std::time_t now)
{
    if (doc.m_nUpdateMode == 0)
        return FALSE;
    if (doc.m_nUpdateMode == 1)
        return TRUE;
    std::tm local = LocalTime(now);
    if (doc.m_bSkipWeekends && (local.tm_wday == 0 || local.tm_wday == 6))
        return FALSE;
    if (!doc.m_strMarketOpen.IsEmpty()) {
        CMarketTime open = ReadMarketTime(doc.m_strMarketOpen);
        // The opening minute counts as inside: with "9:30", 9:29:59 is out and 9:30:00 is in.
        if (local.tm_hour < open.nHour || (local.tm_hour == open.nHour && local.tm_min < open.nMinute))
            return FALSE;
    }
    if (!doc.m_strMarketClose.IsEmpty()) {
        CMarketTime close = ReadMarketTime(doc.m_strMarketClose);
        // Only minutes are compared, so with "16:30" every second of 16:30 is inside and 16:31:00
        // is out.
        if (local.tm_hour > close.nHour || (local.tm_hour == close.nHour && local.tm_min > close.nMinute))
            return FALSE;
    }
    return TRUE;
}

int SecondsToNextUpdate(const CTavrinDoc& doc, std::time_t lastUpdate, std::time_t now)
{
    // Whole seconds only: a 90500 ms interval counts as 90 s.
    long long interval = ClampUpdateInterval(doc.m_nUpdateInterval) / 1000;
    std::time_t from = lastUpdate;
    if (!(lastUpdate < now)) {
        // Same second, or the clock was set back: count from today's opening time.
        CMarketTime open = ReadMarketTime(doc.m_strMarketOpen);
        std::tm today = LocalTime(now);
        today.tm_hour = open.nHour;
        today.tm_min = open.nMinute;
        today.tm_sec = 0;
        // A tm_isdst of -1 lets mktime decide whether daylight saving applies on that day.
        today.tm_isdst = -1;
        from = std::mktime(&today);
    }
    // Example: a 60 s interval, last refresh at 10:00:00 and now 10:00:45 give 15; once the
    // refresh is 61 s old the result is -1.
    long long left = interval - static_cast<long long>(now - from);
    // The clamp keeps a far-off lastUpdate from overflowing the int result.
    return static_cast<int>(std::clamp<long long>(left, INT_MIN, INT_MAX));
}

CString ClockTickText(const CTavrinDoc& doc, std::size_t tickerCount, std::time_t lastUpdate, std::time_t now)
{
    if (!InUpdateWindow(doc, now)) {
        // Mode 0 is tested first, so its text wins even when market times are set.
        if (doc.m_nUpdateMode == 0)
            return kUpdatesOffText;
        if (!doc.m_strMarketOpen.IsEmpty())
            return FormatString("Updates will resume at %s", doc.m_strMarketOpen.c_str());
        return "Not in Update Time Window. Updates will resume later.";
    }
    std::tm local = LocalTime(now);
    char clock[16];
    std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    // Without tickers no countdown is shown, only the clock after the padding.
    if (tickerCount == 0)
        return FormatString("                            \t\t[%s] ", clock);
    int s = SecondsToNextUpdate(doc, lastUpdate, now);
    // With s = 3725 this gives 1, 2 and 5, shown as "1h::2m::5s"; a negative s gives negative
    // parts.
    int h = s / 3600;
    int m = (s - 3600 * h) / 60;
    int r = s - 3600 * h - 60 * m;
    return FormatString("Next Update in %dh::%dm::%ds\t\t[%s] ", h, m, r, clock);
}
