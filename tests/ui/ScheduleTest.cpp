// When automatic updates run and what the update pane says each second: the schedule
// arithmetic with the clock set, and the quotes view's clock tick showing it.

#include "tests/ui/UiFixture.h"

#include "quotes/UpdateSchedule.h"

namespace {
// A local moment on a given day (Wednesday 15 January 2025 unless said otherwise).
std::time_t At(int hour, int minute, int second, int day = 15)
{
    // The fields left at zero make no difference here, because mktime works the day of the week
    // and day of the year out for itself. tm_year counts years since 1900 and tm_mon counts from
    // 0, so these values mean January 2025.
    std::tm local {};
    local.tm_year = 125;
    local.tm_mon = 0;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A value of -1 lets mktime decide whether daylight saving applies, so the wall-clock time
    // stays exactly as given.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Each row gives the update mode, the weekend flag, a day in January 2025, a time of day, and
// whether the window should be open then.
struct WindowCase {
    int mode;
    bool skipWeekends;
    int day;
    int hour, minute, second;
    bool open;
};

class UpdateWindowTest : public testing::TestWithParam<WindowCase> { };

TEST_P(UpdateWindowTest, OpensFromTheOpeningMinuteToTheEndOfTheClosingMinute)
{
    const WindowCase& c = GetParam();
    CTavrinDoc doc;
    doc.m_nUpdateMode = c.mode;
    doc.m_bSkipWeekends = c.skipWeekends;
    // InUpdateWindow returns a BOOL, so the expected bool is turned into TRUE or FALSE before
    // comparing.
    EXPECT_EQ(InUpdateWindow(doc, At(c.hour, c.minute, c.second, c.day)), c.open ? TRUE : FALSE);
}

// With the document's default hours the window opens at 9:30:00 and is still open at 16:30:59, so
// the closing minute counts in full. Day 18, a Saturday, is closed only when weekends are skipped.
// Mode 1 ignores both the weekend and the hours. Mode 0 is always closed.
INSTANTIATE_TEST_SUITE_P(Boundaries, UpdateWindowTest,
                         testing::Values(WindowCase { 2, false, 15, 9, 29, 59, false },
                                         WindowCase { 2, false, 15, 9, 30, 0, true },
                                         WindowCase { 2, false, 15, 16, 30, 59, true },
                                         WindowCase { 2, false, 15, 16, 31, 0, false },
                                         WindowCase { 2, true, 18, 12, 0, 0, false }, // Saturday
                                         WindowCase { 2, false, 18, 12, 0, 0, true },
                                         WindowCase { 1, true, 19, 3, 0, 0, true }, // Sunday night, every day
                                         WindowCase { 0, false, 15, 12, 0, 0, false }));

// The window does not wrap past midnight, so an opening of 16:00 after a closing of 9:00 leaves no
// open time at all.
TEST(UpdateWindow, ClosingBeforeOpeningIsAlwaysClosedAndATimeWithoutColonIsMidnight)
{
    CTavrinDoc doc;
    doc.m_nUpdateMode = 2;
    doc.m_strMarketOpen = "16:00";
    doc.m_strMarketClose = "9:00";
    EXPECT_FALSE(InUpdateWindow(doc, At(12, 0, 0)));
    EXPECT_FALSE(InUpdateWindow(doc, At(17, 0, 0)));
    CMarketTime none = ReadMarketTime("930");
    EXPECT_EQ(none.nHour, 0);
    EXPECT_EQ(none.nMinute, 0);
    CMarketTime time = ReadMarketTime("9:30");
    EXPECT_EQ(time.nHour, 9);
    EXPECT_EQ(time.nMinute, 30);
}

TEST(ClockTickText, CountsDownFromTheLastRefreshWithTheTimeOfDay)
{
    CTavrinDoc doc;
    const std::time_t now = At(10, 15, 30);
    // The default interval gives 900 seconds. After 100 seconds, 800 are left, which is 13 minutes
    // and 20 seconds.
    EXPECT_EQ(ClockTickText(doc, 3, now - 100, now).str(), "Next Update in 0h::13m::20s\t\t[10:15:30] ");
    // After a manual refresh the countdown may pass zero: negative parts.
    EXPECT_EQ(ClockTickText(doc, 3, now - 1000, now).str(), "Next Update in 0h::-1m::-40s\t\t[10:15:30] ");
    // The interval is in milliseconds: 7200000 is 7200 seconds, and 7199 of them are left, which
    // is 1h 59m 59s.
    doc.m_nUpdateInterval = 7200000;
    EXPECT_EQ(ClockTickText(doc, 3, now - 1, now).str(), "Next Update in 1h::59m::59s\t\t[10:15:30] ");
    // With 0 as the second argument, spaces fill the countdown's place, but the time of day is
    // still shown.
    EXPECT_EQ(ClockTickText(doc, 0, now - 1, now).str(), "                            \t\t[10:15:30] ");
}

TEST(ClockTickText, SaysWhyUpdatesAreNotRunning)
{
    CTavrinDoc doc;
    doc.m_nUpdateMode = 0;
    EXPECT_EQ(ClockTickText(doc, 1, 0, At(12, 0, 0)).str(), "Updates are off.");
    doc.m_nUpdateMode = 2;
    EXPECT_EQ(ClockTickText(doc, 1, 0, At(9, 29, 59)).str(), "Updates will resume at 9:30");
    doc.m_bSkipWeekends = TRUE;
    EXPECT_EQ(ClockTickText(doc, 1, 0, At(12, 0, 0, 18)).str(), "Updates will resume at 9:30");
    doc.m_strMarketOpen = "";
    doc.m_strMarketClose = "8:00";
    // The empty opening reads as midnight and the window closes at 8:00, so noon is outside it,
    // and no resume time is given.
    EXPECT_EQ(ClockTickText(doc, 1, 0, At(12, 0, 0)).str(), "Not in Update Time Window. Updates will resume later.");
}

TEST(SecondsToNextUpdate, CountsFromTodaysOpeningWhenTheLastRefreshIsNotInThePast)
{
    CTavrinDoc doc;
    const std::time_t now = At(9, 40, 0);
    // Same second, or a clock set back: from 9:30:00 today.
    EXPECT_EQ(SecondsToNextUpdate(doc, now, now), 900 - 600);
    EXPECT_EQ(SecondsToNextUpdate(doc, now + 50, now), 900 - 600);
    // A refresh 60 seconds ago counts from that refresh instead: 900 - 60 = 840.
    EXPECT_EQ(SecondsToNextUpdate(doc, now - 60, now), 840);
}

TEST(UpdateInterval, IsClampedToAtLeastOneSecond)
{
    // Values under 1000 milliseconds become 1000, and larger ones pass through unchanged, up to
    // INT32_MAX.
    EXPECT_EQ(ClampUpdateInterval(0), 1000);
    EXPECT_EQ(ClampUpdateInterval(-5), 1000);
    EXPECT_EQ(ClampUpdateInterval(900000), 900000);
    EXPECT_EQ(ClampUpdateInterval(INT32_MAX), INT32_MAX);
}

class ClockTickTest : public UiFixture { };

TEST_F(ClockTickTest, ShowsTheCountdownInTheUpdatePaneEverySecond)
{
    std::time_t now = At(10, 0, 0);
    // The lambda holds now by reference, so changing now moves the program's clock.
    SetClock([&now] { return now; });
    Start();
    ASSERT_TRUE(m_bStarted);
    AddTickers({ "IBM" });
    EXPECT_EQ(View()->m_nUpdateTimer, CTavrinView::kUpdateTimerId);
    EXPECT_EQ(View()->m_nClockTimer, CTavrinView::kClockTimerId);
    // After 100 seconds of the default interval, the tick shows 13m 20s and the new time,
    // 10:01:40.
    now += 100;
    View()->OnTimer(CTavrinView::kClockTimerId);
    EXPECT_EQ(UpdatePaneText(), QStringLiteral("Next Update in 0h::13m::20s\t\t[10:01:40] "));
    // While requests are outstanding the pane keeps the workers' texts.
    View()->Feed().m_nOutstanding = 1;
    SetUpdateText("IBM: Waiting for a quote.");
    View()->OnTimer(CTavrinView::kClockTimerId);
    EXPECT_EQ(UpdatePaneText(), QStringLiteral("IBM: Waiting for a quote."));
    View()->Feed().m_nOutstanding = 0;
}

TEST_F(ClockTickTest, UpdateTimerQueuesAFullRefreshOnlyInsideTheWindow)
{
    std::time_t now = At(9, 29, 59);
    SetClock([&now] { return now; });
    Start();
    Doc()->m_nUpdateMode = 2;
    // Workers are stopped next, so refresh requests stay in the queue and can be counted instead
    // of being sent.
    Doc()->m_strServerAddr[1] = "127.0.0.1:1";
    AddTickers({ "IBM", "MSFT" });
    View()->Feed().StopWorkers();
    View()->OnTimer(CTavrinView::kUpdateTimerId);
    // 9:29:59 is one second before the window opens, so the update timer queues nothing.
    EXPECT_EQ(Doc()->m_arrRequests.size(), 0u);
    now = At(9, 30, 0);
    View()->OnTimer(CTavrinView::kUpdateTimerId);
    EXPECT_EQ(Doc()->m_arrRequests.size(), 1u);
    // Again while the first is unanswered: a second refresh is queued.
    View()->OnTimer(CTavrinView::kUpdateTimerId);
    EXPECT_EQ(Doc()->m_arrRequests.size(), 2u);
    // The workers are stopped, so the test empties the queue and the outstanding count by hand.
    Doc()->m_arrRequests.clear();
    View()->Feed().m_nOutstanding = 0;
}

TEST_F(ClockTickTest, NoTimersRunWithUpdatesOff)
{
    Start();
    Doc()->m_nUpdateMode = 0;
    // Timers are stopped first, so only StartTimers, running with updates off, decides the ids; 0
    // means no timer.
    StopTimers();
    View()->StartTimers();
    EXPECT_EQ(View()->m_nUpdateTimer, 0u);
    EXPECT_EQ(View()->m_nClockTimer, 0u);
}
}
