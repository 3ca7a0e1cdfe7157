#pragma once
// The options sheet without widgets: the members of its five pages (General, Updates,
// Proxy, Price Alerts, Charts), filled from the document when the sheet opens and
// written back when it is confirmed, with what the window must do afterwards; and what
// two pages do on their own (choosing the alert's wave file, checking the chart
// directory). The pages exchange their controls with these members and forward to
// these functions; tavrin-cli's `options` writes single settings through the same steps.

#include <cstdint>

#include "document/TavrinDoc.h"

// The five pages' members, in page order.
struct COptionValues {
    // General
    BOOL m_bAskDelete = FALSE;
    BOOL m_bSaveOnExit = FALSE;
    BOOL m_bForceUpper = FALSE;
    std::int32_t m_nFormat = 0; // 0 "View fractions", 1 "View Decimals"
    // Updates
    std::uint32_t m_nMinutes = 0;
    BOOL m_bNoWeekends = FALSE;
    std::int32_t m_nMode = 0; // 0 off, 1 all days, 2 market hours
    CString m_strOpen;
    CString m_strClose;
    std::int32_t m_nMaxSymbols = 0;
    // Proxy
    CString m_strHost;
    CString m_strPort;
    BOOL m_bProxy = FALSE;
    // Price Alerts
    std::int32_t m_nFrequency = 0; // 0 once per update, 1 repeat
    std::int32_t m_nType = 0;      // 0 none, 1 flash, 2 to top, 3 beep, 4 wave file, 5 notification
    std::uint32_t m_nRepeat = 0;
    CString m_strWaveFile;
    // Charts
    CString m_strDuration;
    CString m_strUnit;
    CString m_strDirectory;
};

// The pages as the sheet opens: the document's settings, the update interval in whole
// minutes.
COptionValues ReadOptionValues(const CTavrinDoc& doc);

// What the window does once the confirmed values are written back.
struct COptionsOutcome {
    // Both timers are stopped in any case; then, with automatic updates off, the update
    // pane shows kUpdatesOffText (quotes/UpdateSchedule.h), otherwise StartTimers runs with the new settings.
    bool bUpdatesOff = false;
    // The proxy setting changed: replace the worker pool (CreateWorkers), whose workers
    // connect through the proxy they started with.
    bool bProxyChanged = false;
};

// The sheet was confirmed: writes every page back in the sheet's order (General,
// Updates, the interval, Proxy, Price Alerts, Charts) and marks the document modified.
// The wave file is not written here; ChooseWaveFile stored it already.
COptionsOutcome WriteOptionValues(CTavrinDoc& doc, const COptionValues& values);

// The steps of the write-back that do more than copy a value.
//
// The interval from minutes: left as it is when it equals minutes x 60000 already;
// otherwise minutes x 60000 (at most the longest timer period, 2^31-1 ms), and 0
// minutes means 15.
void WriteUpdateInterval(CTavrinDoc& doc, std::uint32_t minutes);
// The proxy, when any of the three differs from the document (exact comparison):
// turning it off empties host and port. Written under the document's lock, since
// workers read the texts. True when it changed (the pool must then be replaced).
bool WriteProxy(CTavrinDoc& doc, BOOL useProxy, const CString& host, const CString& port);
// The chart directory, made to end in '/' unless empty; under the document's lock.
void WriteChartDirectory(CTavrinDoc& doc, const CString& directory);

// "&Select..." on the Price Alerts page ended with a file: its full path is stored in
// the document at once (it stays even when the sheet is cancelled, so the document is
// marked modified) and in the page's m_strWaveFile; the page's other values stay as
// the user left them.
void ChooseWaveFile(CTavrinDoc& doc, COptionValues& values, const CString& path);

// The Charts page's check as its directory field is left: an empty directory is
// accepted; any other must exist and be enterable. The process's current directory is
// not changed. A refused directory brings kInvalidDirectoryText.
constexpr const char kInvalidDirectoryText[] = "Please enter a valid directory";
bool ChartDirectoryAccepted(const CString& directory);
