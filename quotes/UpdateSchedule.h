#pragma once
// When automatic price updates may run, how long until the next one, and the text the
// update pane shows every second. Plain arithmetic on the document's settings and a
// moment in time, so the desktop's timers and the tests share it.

#include <ctime>

#include "document/TavrinDoc.h"

// A market time "H:MM": the leading number before the first ':' and the one after it;
// a text without ':' reads as 0:00.
struct CMarketTime {
    int nHour = 0;
    int nMinute = 0;
};
CMarketTime ReadMarketTime(const CString& text);

// The update interval in milliseconds as a timer can run it: 1000 at the least, so a
// zero or negative interval from a file cannot make the timer spin.
int ClampUpdateInterval(std::int32_t milliseconds);

// Whether automatic updates may run at the moment given: mode 1 always; mode 2 from the
// opening minute's first second to the closing minute's last second, and not on a
// weekend when weekends are skipped; mode 0 never.
BOOL InUpdateWindow(const CTavrinDoc& doc, std::time_t now);

// Seconds left until the next automatic update, counted from the last full refresh (or
// from today's opening time when the last refresh is not in the past). Negative once
// the moment has passed.
int SecondsToNextUpdate(const CTavrinDoc& doc, std::time_t lastUpdate, std::time_t now);

// The update pane's text while automatic updates are off.
constexpr const char kUpdatesOffText[] = "Updates are off.";

// The update pane's text for one clock tick: the countdown with the time of day, or
// why updates are not running.
CString ClockTickText(const CTavrinDoc& doc, std::size_t tickerCount, std::time_t lastUpdate, std::time_t now);
