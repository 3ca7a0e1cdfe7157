// Quotes arriving in the window from a real HTTP server on 127.0.0.1: a full refresh
// updates every row and brings the update pane back to the countdown with its last
// reply; a quote for a selected row; and ending the program while a server hangs.

#include "UiFixture.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/QtReplyReceiver.h"

namespace {

// The symbols of a quote request ("...?symbols=A+B").
std::string SymbolsOf(const std::string& target)
{
    const std::string key = "symbols=";
    size_t at = target.find(key);
    return at == std::string::npos ? std::string() : target.substr(at + key.size());
}

// A page of rows for the symbols (several at once), each up by 1 with volume 7,000.
std::string RowsPage(const std::string& symbols)
{
    std::string page = "<HTML><TABLE>";
    size_t start = 0;
    for (;;) {
        const size_t plus = symbols.find('+', start);
        const std::string symbol = symbols.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        page += "<TR><TD>" + symbol + "</TD><TD ALIGN=L>n</TD><TD ALIGN=R>t</TD><TD ALIGN=R>3</TD><TD ALIGN=R>1</TD>"
                "<TD ALIGN=R>2</TD><TD ALIGN=R><FONT COLOR=g>+1</FONT></TD><TD ALIGN=R>7,000</TD></TR>";
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    return page + "</TABLE></HTML>";
}

class LoopbackServer {
public:
    explicit LoopbackServer(std::function<void(const httplib::Request&, httplib::Response&)> handler)
    {
        m_server.new_task_queue = [] { return new httplib::ThreadPool(24); };
        m_server.set_keep_alive_timeout(1);
        auto counted = [this, handler](const httplib::Request& request, httplib::Response& response) {
            ++m_nRequests;
            handler(request, response);
        };
        m_server.Post(".*", counted);
        m_server.Get(".*", counted);
        m_nPort = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer()
    {
        m_server.stop();
        m_thread.join();
    }
    CString Address() const { return "127.0.0.1:" + std::to_string(m_nPort); }
    int Requests() const { return m_nRequests.load(); }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_nPort = 0;
    std::atomic<int> m_nRequests { 0 };
};

class RefreshTest : public UiFixture {
protected:
    void StartWithTickers(const CString& server, int count)
    {
        Start();
        ASSERT_TRUE(m_bStarted);
        Doc()->m_strServerAddr[1] = server;
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            Doc()->m_arrTickers.push_back(std::make_unique<CStkTicker>(("S" + std::to_string(i)).c_str()));
        View()->OnRebuildList();
    }
};

TEST_F(RefreshTest, RefreshPricesUpdatesEveryRowAndEndsOnTheCountdown)
{
    LoopbackServer server([](const httplib::Request& request, httplib::Response& response) {
        response.set_content(RowsPage(SymbolsOf(request.target)), "text/html");
    });
    std::atomic<std::time_t> now { 0 };
    SetClock([&now] { return now.load(); });
    StartWithTickers(server.Address(), 40);
    // Only the last reply may bring the countdown back: the clock timer is off.
    View()->StopTimer(View()->m_nClockTimer);
    SetUpdateText("before");
    std::tm local{};
    local.tm_year = 125;
    local.tm_mday = 15;
    local.tm_hour = 10;
    local.tm_isdst = -1;
    now = std::mktime(&local);
    View()->ReportList()->setFocus();
    QTest::keyClick(Frame(), Qt::Key_F5);
    EXPECT_EQ(View()->Feed().m_nOutstanding, 8);
    now += 5;
    ASSERT_TRUE(WaitFor([this] { return View()->Feed().m_nOutstanding == 0; }, 30000));
    EXPECT_EQ(server.Requests(), 8);
    for (int row = 0; row < View()->Model().GetItemCount(); ++row) {
        const CListModel::CRow& shown = View()->Model().Row(row);
        auto* ticker = static_cast<CStkTicker*>(shown.lParam);
        ASSERT_NE(ticker, nullptr);
        EXPECT_FALSE(ticker->m_strLastUpdated.IsEmpty()) << row;
        EXPECT_EQ(shown.iImage, 2) << row;
        EXPECT_EQ(shown.texts[1], ticker->m_strLast) << row;
        EXPECT_EQ(shown.texts[3].str(), "7,000") << row;
        EXPECT_EQ(shown.texts[6], ticker->m_strLastUpdated) << row;
    }
    EXPECT_EQ(UpdatePaneText(), QStringLiteral("Next Update in 0h::14m::55s\t\t[10:00:05] "));
}

TEST_F(RefreshTest, AQuoteForASelectedRowLeavesItUnselected)
{
    LoopbackServer server([](const httplib::Request& request, httplib::Response& response) {
        response.set_content(RowsPage(SymbolsOf(request.target)), "text/html");
    });
    StartWithTickers(server.Address(), 3);
    SelectRows({ 0, 1 });
    View()->SetFocusRow(1);
    Trigger(ID_UPDATE_SELECTED);
    ASSERT_TRUE(WaitFor([this] { return View()->Feed().m_nOutstanding == 0; }));
    EXPECT_FALSE(View()->IsRowSelected(0));
    EXPECT_FALSE(View()->IsRowSelected(1));
    EXPECT_EQ(View()->GetFocusRow(), -1);
    EXPECT_EQ(View()->Model().Row(0).iImage, 2);
    EXPECT_EQ(View()->Model().Row(2).iImage, 0);
    EXPECT_TRUE(Doc()->m_arrTickers[2]->m_strLastUpdated.IsEmpty());
}

TEST_F(RefreshTest, ClosingWhileAServerHangsEndsPromptly)
{
    std::atomic<bool> release { false };
    LoopbackServer server([&release](const httplib::Request&, httplib::Response& response) {
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        response.set_content("late", "text/html");
    });
    StartWithTickers(server.Address(), 20);
    QTest::keyClick(Frame(), Qt::Key_F5);
    ASSERT_TRUE(WaitFor([&server] { return server.Requests() >= 4; }));
    const auto started = std::chrono::steady_clock::now();
    Close();
    m_app.reset();
    const auto took = std::chrono::steady_clock::now() - started;
    release.store(true);
    EXPECT_LT(took, std::chrono::seconds(10));
}

TEST(QtReplyReceiver, RunsTasksOnTheUserInterfaceThreadAndLetsWaitersGoWhenClosed)
{
    auto receiver = std::make_shared<CQtReplyReceiver>();
    std::atomic<bool> ran { false };
    std::atomic<int> result { -1 };
    std::thread worker([&] { result = receiver->Call([&] { ran = true; }) ? 1 : 0; });
    ASSERT_TRUE(UiFixture::WaitFor([&] { return result.load() != -1; }));
    worker.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_TRUE(ran.load());

    // A call waiting when the receiver closes returns false without running.
    ran = false;
    result = -1;
    std::thread waiting([&] { result = receiver->Call([&] { ran = true; }) ? 1 : 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    receiver->Close();
    waiting.join();
    EXPECT_EQ(result.load(), 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran.load());
    EXPECT_FALSE(receiver->Call([&] { ran = true; }));
}
}
