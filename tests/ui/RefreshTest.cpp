// Quotes arriving in the window from a real HTTP server on 127.0.0.1: a full refresh
// updates every row and brings the update pane back to the countdown with its last
// reply; quotes that keep the selection commands act on; the countdown the screenshot
// steps leave; and ending the program while a server hangs.

#include "tests/ui/UiFixture.h"

#include "tests/support/HangingServer.h"
#include "tests/support/TestServer.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <QMessageBox>
#include <QTimer>

#include "app/QtReplyReceiver.h"
#include "app/WindowShot.h"

namespace {

class RefreshTest : public UiFixture {
protected:
    void StartWithTickers(const CString& server, int count)
    {
        Start();
        ASSERT_TRUE(m_bStarted);
        // Slot 1 of m_strServerAddr is aimed at the test server.
        Doc()->m_strServerAddr[1] = server;
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            Doc()->m_arrTickers.push_back(std::make_unique<CStkTicker>(("S" + std::to_string(i)).c_str()));
        View()->OnRebuildList();
    }
};

TEST_F(RefreshTest, RefreshPricesUpdatesEveryRowAndEndsOnTheCountdown)
{
    CTestServer server;
    server.Answer([](const httplib::Request& request, httplib::Response& response) {
        response.set_content(QuoteRowsPage(SymbolsOf(request.target)), "text/html");
    });
    server.Start();
    std::atomic<std::time_t> now { 0 };
    // The clock is an atomic that the test moves by hand, so every time below is exact.
    SetClock([&now] { return now.load(); });
    StartWithTickers(server.Address(), 40);
    // Only the last reply may bring the countdown back: the clock timer is off.
    View()->StopTimer(View()->m_nClockTimer);
    SetUpdateText("before");
    std::tm local {};
    // tm_year counts from 1900 and tm_mon stays 0. With tm_isdst -1, mktime works out daylight
    // saving itself. Only the time of day, 10:00:00, matters.
    local.tm_year = 125;
    local.tm_mday = 15;
    local.tm_hour = 10;
    local.tm_isdst = -1;
    now = std::mktime(&local);
    View()->ReportList()->setFocus();
    QTest::keyClick(Frame(), Qt::Key_F5);
    // Forty tickers go out as eight requests, all outstanding at once, matching the server's count
    // below.
    EXPECT_EQ(View()->Feed().m_nOutstanding, 8);
    // Moved on before the replies are handled: the last reply is stamped 10:00:05, and the
    // countdown reads 15 minutes from 10:00:00 less 5 s, that is 14m55s.
    now += 5;
    ASSERT_TRUE(WaitFor([this] { return View()->Feed().m_nOutstanding == 0; }, 30000));
    EXPECT_EQ(static_cast<int>(server.RequestCount()), 8);
    for (int row = 0; row < View()->Model().GetItemCount(); ++row) {
        const CListModel::CRow& shown = View()->Model().Row(row);
        auto* ticker = static_cast<CStkTicker*>(shown.lParam);
        ASSERT_NE(ticker, nullptr);
        EXPECT_FALSE(ticker->m_strLastUpdated.IsEmpty()) << row;
        // Every row carries image 2 once refreshed; a row that was never refreshed shows 0 (see
        // the next test).
        EXPECT_EQ(shown.iImage, 2) << row;
        EXPECT_EQ(View()->Model().CellText(row, 1), ticker->m_strLast.str()) << row;
        EXPECT_EQ(View()->Model().CellText(row, 3), "7,000") << row;
        EXPECT_EQ(View()->Model().CellText(row, 6), ticker->m_strLastUpdated.str()) << row;
    }
    EXPECT_EQ(UpdatePaneText(), QStringLiteral("Next Update in 0h::14m::55s\t\t[10:00:05] "));
}

TEST_F(RefreshTest, QuotesArrivingKeepTheSelectionThatCommandsActOn)
{
    CTestServer server;
    server.Answer([](const httplib::Request& request, httplib::Response& response) {
        response.set_content(QuoteRowsPage(SymbolsOf(request.target)), "text/html");
    });
    server.Start();
    StartWithTickers(server.Address(), 12);
    // Twelve tickers, ten selected, so S10 and S11 are never requested.
    SelectRows({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    View()->SetFocusRow(9);
    Trigger(ID_UPDATE_SELECTED);
    ASSERT_TRUE(WaitFor([this] { return View()->Feed().m_nOutstanding == 0; }));
    // Replies rewrite rows without dropping the selection or moving the focus row.
    EXPECT_EQ(View()->SelectedRows(), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ(View()->GetFocusRow(), 9);
    EXPECT_EQ(View()->Model().Row(0).iImage, 2);
    EXPECT_EQ(View()->Model().Row(10).iImage, 0);
    EXPECT_TRUE(Doc()->m_arrTickers[10]->m_strLastUpdated.IsEmpty());

    // Delete while the next update comes in: every selected row goes, none survives.
    Trigger(ID_UPDATE_SELECTED);
    // Issued before the replies come in: replies for tickers already deleted must not bring their
    // rows back.
    Trigger(ID_DELETE_TICKER);
    EXPECT_EQ(DocSymbols(), (std::vector<std::string> { "S10", "S11" }));
    ASSERT_TRUE(WaitFor([this] { return View()->Feed().m_nOutstanding == 0; }));
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "S10", "S11" }));
}

// tavrin-screenshot refreshes and grabs the window at once: a refresh answered within
// its own second must still show the countdown the window shows from its next tick on.
TEST_F(RefreshTest, TheScreenshotStepsShowTheCountdownOfTheNextTick)
{
    CTestServer server;
    server.Answer([](const httplib::Request& request, httplib::Response& response) {
        response.set_content(QuoteRowsPage(SymbolsOf(request.target)), "text/html");
    });
    server.Start();
    std::tm local {};
    local.tm_year = 125;
    local.tm_mon = 2;
    local.tm_mday = 14;
    local.tm_hour = 10;
    local.tm_isdst = -1;
    // A fixed clock at 10:00:00.
    std::atomic<std::time_t> now { std::mktime(&local) };
    SetClock([&now] { return now.load(); });
    StartWithTickers(server.Address(), 5);
    // With the timers stopped, only the steps below move the countdown.
    StopTimers();
    ASSERT_TRUE(RunAndWait(View(), ID_VIEW_REFRESH));
    ASSERT_EQ(View()->Feed().m_timeLastUpdate, now.load());
    // The clock moves on while the steps wait for it.
    QTimer::singleShot(50, [&now] { ++now; });
    ShowNextClockTick(View());
    EXPECT_EQ(UpdatePaneText(), QStringLiteral("Next Update in 0h::14m::59s\t\t[10:00:01] "));
}

TEST_F(RefreshTest, ClosingWhileAServerHangsEndsPromptly)
{
    CHangingServer server;
    StartWithTickers(server.Address(), 20);
    QTest::keyClick(Frame(), Qt::Key_F5);
    // Waits until at least four requests are held open, so closing happens with requests in
    // flight.
    ASSERT_TRUE(WaitFor([&server] { return static_cast<int>(server.RequestCount()) >= 4; }));
    const auto started = std::chrono::steady_clock::now();
    Close();
    // Destroying the application is part of the timed span.
    m_app.reset();
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, std::chrono::seconds(10));
}

TEST_F(RefreshTest, WithTheServerGoneOneNoticeLeavesTheWindowUsableAndClosingEndsAtOnce)
{
    CTestServer closed;
    closed.Start();
    const CString address = closed.Address();
    // Started and stopped only to get an address that no longer answers.
    closed.Stop();
    // The program's own message boxes and notices.
    m_app = std::make_unique<CTavrinApp>(true);
    ASSERT_TRUE(m_app->InitInstance({}));
    QApplication::setActiveWindow(Frame());
    Doc()->m_strServerAddr[1] = address;
    // One symbol per request: twelve requests, each of which fails.
    Doc()->m_nMaxPerRequest = 1;
    for (int i = 0; i < 12; ++i)
        Doc()->m_arrTickers.push_back(std::make_unique<CStkTicker>(("S" + std::to_string(i)).c_str()));
    View()->OnRebuildList();

    QTest::keyClick(Frame(), Qt::Key_F5);
    const auto notices = [] {
        std::vector<QMessageBox*> shown;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                shown.push_back(box);
        return shown;
    };
    // Twelve failures show as one notice while further failure reports wait behind it.
    ASSERT_TRUE(WaitFor([&] { return notices().size() == 1 && View()->Feed().FailureReports().Waiting() > 0; }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the window stays usable";
    EXPECT_FALSE(notices().front()->text().isEmpty());

    // Cleared so that closing meets no unsaved document.
    Doc()->SetModifiedFlag(FALSE);
    const auto started = std::chrono::steady_clock::now();
    Close();
    m_app.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST(QtReplyReceiver, RunsTasksOnTheUserInterfaceThreadAndLetsWaitersGoWhenClosed)
{
    auto receiver = std::make_shared<CQtReplyReceiver>();
    std::atomic<bool> ran { false };
    std::atomic<int> result { -1 };
    // The task can run only while WaitFor lets this thread, the user interface thread here, handle
    // events; Call blocks the worker until then.
    std::thread worker([&] { result = receiver->Call([&] { ran = true; }) ? 1 : 0; });
    ASSERT_TRUE(UiFixture::WaitFor([&] { return result.load() != -1; }));
    worker.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_TRUE(ran.load());

    // A call waiting when the receiver closes returns false without running.
    ran = false;
    result = -1;
    std::thread waiting([&] { result = receiver->Call([&] { ran = true; }) ? 1 : 0; });
    // Spins until the call is registered as waiting, so Close catches it mid-wait.
    while (receiver->WaitingCalls() == 0)
        std::this_thread::yield();
    receiver->Close();
    waiting.join();
    EXPECT_EQ(result.load(), 0);
    // Any task still queued would run here; ran staying false shows it was dropped.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran.load());
    // Once closed, Call returns false at once.
    EXPECT_FALSE(receiver->Call([&] { ran = true; }));
}
}
