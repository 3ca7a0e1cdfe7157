// The worker pool against real HTTP servers on loopback: wake-ups, replies, batches,
// proxies, stopping and replacing the pool, chart images, and ending the program.

#include <gtest/gtest.h>

#include <QFile>

#include "tests/quotes/PoolFixture.h"
#include "platform/FileIO.h"

namespace {

// Serves a one-symbol page for a one-symbol request, or a row page for several.
std::string Answer(const std::string& symbols)
{
    // A request without '+' gets a one-symbol page whose last price is a fraction in SUP/SUB
    // markup, applied as "10 1/2". Several symbols get a row page, applied as last "2" and volume
    // "7,000".
    if (symbols.find('+') == std::string::npos)
        return QuotePage(symbols, "10<SUP>1</SUP>/<SUB>2</SUB>");
    return QuoteRowsPage(symbols);
}

class PoolTest : public PoolFixture {
protected:
    // Each answer can be delayed, to keep several requests at the server at once. The server is
    // started and quote slot 1 is pointed at it.
    void ServeQuotes(int delayMs = 0)
    {
        m_server.Answer([delayMs](const httplib::Request& request, httplib::Response& response) {
            if (delayMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            response.set_content(Answer(SymbolsOf(request.target)), "text/html");
        });
        StartServer();
    }
    // Adds tickers named S0 up to S(count-1).
    std::vector<CStkTicker*> AddMany(int count)
    {
        std::vector<CStkTicker*> tickers;
        for (int i = 0; i < count; ++i)
            tickers.push_back(Add(("S" + std::to_string(i)).c_str()));
        return tickers;
    }
};

TEST_F(PoolTest, FourWorkersPerProcessor)
{
    // The pool has four workers per processor given. Creating it again replaces the old pool
    // rather than adding to it (8, not 12) and resizes the semaphore maximum.
    m_feed->CreateWorkers(1);
    EXPECT_EQ(m_feed->m_nWorkers, 4);
    EXPECT_EQ(m_feed->m_arrWorkers.size(), 4u);
    m_feed->CreateWorkers(2);
    EXPECT_EQ(m_feed->m_nWorkers, 8);
    EXPECT_EQ(m_feed->m_arrWorkers.size(), 8u);
    EXPECT_EQ(m_feed->m_hSemaphore->Maximum(), 8);
}

TEST_F(PoolTest, TwelveRequestsWokenByFourGiveTwelveReplies)
{
    // The 20 ms delay overlaps the requests: twelve one-symbol requests shared by four workers
    // must give twelve server hits, one display per ticker, and no message box.
    ServeQuotes(20);
    const auto tickers = AddMany(12);
    m_doc.m_nMaxPerRequest = 1;
    m_feed->CreateWorkers(1);
    EXPECT_EQ(m_feed->BuildQuoteRequests(), 12);
    ASSERT_TRUE(Drain());
    m_feed->Shutdown(); // every worker has ended: nothing more can arrive
    // Replies() counts receiver calls that were not message boxes.
    EXPECT_EQ(Replies(), 12);
    EXPECT_EQ(m_server.Seen().size(), 12u);
    for (CStkTicker* ticker : tickers) {
        EXPECT_EQ(m_observer.Shown(ticker), 1) << ticker->m_strSymbol.str();
        EXPECT_EQ(ticker->m_strLast, "10 1/2");
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(PoolTest, ASymbolWithAHashTravelsWholeAndKeepsItsBatch)
{
    // '#' would end the address there (the rest a fragment), losing GE and KO.
    ServeQuotes();
    Add("IBM");
    Add("B#C");
    CStkTicker* ge = Add("GE");
    CStkTicker* ko = Add("KO");
    m_feed->CreateWorkers(1);
    EXPECT_EQ(m_feed->BuildQuoteRequests(), 1);
    ASSERT_TRUE(Drain());
    m_feed->Shutdown();
    ASSERT_EQ(m_server.Seen().size(), 1u);
    // On the wire, '#' is sent as %23 while the '+' separators stay, so GE and KO reach the
    // server.
    EXPECT_EQ(m_server.Seen()[0].target, "/money/quote/qc?symbols=IBM+B%23C+GE+KO");
    EXPECT_EQ(ge->m_strLast, "2");
    EXPECT_EQ(ko->m_strLast, "2");
}

TEST_F(PoolTest, ThreeBatchesBringOutstandingBackToZero)
{
    ServeQuotes();
    const auto tickers = AddMany(12);
    m_feed->CreateWorkers(1);
    // Twelve tickers at the default batch size make three requests. The observer's reply report
    // happens once, when the count reaches zero.
    EXPECT_EQ(m_feed->BuildQuoteRequests(), 3);
    EXPECT_EQ(m_feed->m_nOutstanding, 3);
    ASSERT_TRUE(Drain());
    EXPECT_EQ(m_observer.m_nLastReplies, 1);
    for (CStkTicker* ticker : tickers) {
        EXPECT_EQ(ticker->m_strLast, "2");
        EXPECT_EQ(ticker->m_strVolume, "7,000");
    }
    m_feed->Shutdown();
    EXPECT_EQ(Replies(), 3);
}

TEST_F(PoolTest, ProxySeesTheRequestsWhenOneIsSet)
{
    // The proxy answers every request itself. The quote host cannot be resolved, so a reply can
    // only come through the proxy.
    CTestServer proxy;
    proxy.Answer([](const httplib::Request&, httplib::Response& response) {
        response.set_content(QuotePage("IBM", "99"), "text/html");
    });
    proxy.Start();
    m_doc.m_strProxyHost = "127.0.0.1";
    m_doc.m_strProxyPort = CString(std::to_string(proxy.Port()));
    m_doc.m_strServerAddr[1] = "quotes.invalid:8611"; // only the proxy can reach it
    CStkTicker* ibm = Add("IBM");
    m_feed->CreateWorkers(1);
    m_feed->BuildQuoteRequests();
    ASSERT_TRUE(Drain());
    m_feed->Shutdown();
    ASSERT_EQ(proxy.Seen().size(), 1u);
    // Through the proxy, the request line carries the full absolute URL, and the method is POST.
    EXPECT_EQ(proxy.Seen()[0].target, "http://quotes.invalid:8611/money/quote/qc?symbols=IBM");
    EXPECT_EQ(proxy.Seen()[0].method, "POST");
    EXPECT_EQ(ibm->m_strLast, "99");
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(PoolTest, StoppedWorkerFinishesAndAnswersItsRequestFirst)
{
    // The server holds its answer at the gate. AwaitWaiting(1) makes sure the request is at the
    // server before the pool is stopped.
    m_server.Answer([this](const httplib::Request&, httplib::Response& response) {
        m_gate.Wait();
        response.set_content(QuotePage("IBM", "42"), "text/html");
    });
    StartServer();
    CStkTicker* ibm = Add("IBM");
    m_feed->CreateWorkers(1);
    m_feed->BuildQuoteRequests();
    m_gate.AwaitWaiting(1);
    m_feed->StopWorkers();
    // StopWorkers empties the worker list at once, yet the transfer already under way still
    // finishes and its answer is applied.
    EXPECT_TRUE(m_feed->m_arrWorkers.empty());
    m_gate.Open();
    ASSERT_TRUE(Drain());
    EXPECT_EQ(ibm->m_strLast, "42");
    m_feed->Shutdown();
    EXPECT_EQ(Replies(), 1); // and no empty replies after it: it owed none
}

TEST_F(PoolTest, NewPoolTakesQueuedRequestsAtOnce)
{
    ServeQuotes();
    const auto tickers = AddMany(3);
    m_doc.m_nMaxPerRequest = 1;
    m_feed->CreateWorkers(1);
    // The pool is stopped right after it starts, so the three one-symbol requests sit queued until
    // the next pool takes them.
    m_feed->StopWorkers();
    // Queued while no pool runs: nobody is woken.
    EXPECT_EQ(m_feed->QueueQuoteRequests(tickers), 3);
    m_feed->CreateWorkers(1); // as after a proxy change
    ASSERT_TRUE(Drain());
    for (CStkTicker* ticker : tickers)
        EXPECT_EQ(m_observer.Shown(ticker), 1);
}

// A closed document's request already at the server: its answer, when it comes, is
// neither applied nor written, and counted for nobody.
TEST_F(PoolTest, AnAnswerForAClosedDocumentIsIgnored)
{
    // Both the quote request and the chart request are held at the server until the generation is
    // bumped.
    m_server.Answer([this](const httplib::Request& request, httplib::Response& response) {
        m_gate.Wait();
        if (request.target.starts_with("/chart/"))
            response.set_content("GIF89a", "image/gif");
        else
            response.set_content(QuotePage("IBM", "42"), "text/html");
    });
    StartServer();
    m_doc.m_strChartDir = CString(m_dir.path().toStdString());
    CStkTicker* ibm = Add("IBM");
    m_feed->CreateWorkers(1);
    m_feed->BuildQuoteRequests();
    auto chart = std::make_unique<CRequest>();
    chart->m_strURL = "http://" + m_server.Address() + "/chart/x4_14-IBM-100D";
    chart->m_strTag = "IBM:CHART";
    m_feed->QueueRequest(std::move(chart));
    m_gate.AwaitWaiting(2);
    {
        // What closing the document does to the queue.
        CSingleLock lock(m_doc.m_mutex);
        ++m_doc.m_pQueue->m_nGeneration;
    }
    m_gate.Open();
    // Two receiver calls arrive, but nothing is applied, no chart file is written, and
    // m_nOutstanding stays at 2.
    ASSERT_TRUE(m_receiver->RunUntil([this] { return m_receiver->m_nCalls == 2; }, std::chrono::seconds(30)));
    EXPECT_TRUE(ibm->m_strLast.IsEmpty());
    EXPECT_TRUE(m_observer.m_rows.empty());
    EXPECT_FALSE(QFile::exists(m_dir.filePath("IBM.gif")));
    EXPECT_EQ(m_feed->m_nOutstanding, 2) << "the answers reached nobody";
    EXPECT_TRUE(m_boxes.empty());
}

// Closing the document: the queue is emptied, the transfers out end at once without a
// word, and the next pool serves the next document.
TEST_F(PoolTest, DroppingTheRequestsCancelsThoseOutWithoutAWord)
{
    // Every request except NEXT is held at the gate, so four workers block on four of the six
    // single-symbol requests.
    m_server.Answer([this](const httplib::Request& request, httplib::Response& response) {
        if (SymbolsOf(request.target) != "NEXT")
            m_gate.Wait();
        response.set_content(Answer(SymbolsOf(request.target)), "text/html");
    });
    StartServer();
    m_doc.m_nMaxPerRequest = 1;
    const auto tickers = AddMany(6);
    m_feed->CreateWorkers(1);
    m_feed->BuildQuoteRequests();
    m_gate.AwaitWaiting(4);
    // DropRequests empties the queue, sets m_nOutstanding to zero and removes the workers, all
    // before any held answer comes back.
    m_feed->DropRequests();
    EXPECT_TRUE(m_doc.m_arrRequests.empty());
    EXPECT_EQ(m_feed->m_nOutstanding, 0);
    EXPECT_TRUE(m_feed->m_arrWorkers.empty());
    // The four cancelled workers hand over their (ignored) answers without the gate.
    ASSERT_TRUE(m_receiver->RunUntil([this] { return m_receiver->m_nCalls == 4; }, std::chrono::seconds(30)));
    for (CStkTicker* ticker : tickers)
        EXPECT_TRUE(ticker->m_strLast.IsEmpty());
    // Cancelled transfers count as no failure and raise no message box.
    EXPECT_EQ(m_feed->m_nFailed, 0);
    EXPECT_TRUE(m_boxes.empty());

    CStkTicker* next = Add("NEXT");
    m_feed->CreateWorkers(1);
    m_feed->UpdateSelected({ next });
    ASSERT_TRUE(Drain());
    EXPECT_EQ(next->m_strLast, "10 1/2");
    // Five requests reach the server: the four held ones plus NEXT. The two dropped while queued
    // are never sent.
    EXPECT_EQ(m_server.RequestCount(), 5u);
    // Opening the gate releases the server handlers still waiting, so the server can stop.
    m_gate.Open();
}

class ChartTest : public PoolTest {
protected:
    // The body is GIF89a followed by 70000 bytes, checking that large binary bodies are saved
    // whole.
    std::string Gif(char seed) const
    {
        std::string gif = "GIF89a";
        for (int i = 0; i < 70000; ++i)
            gif += static_cast<char>(seed + i % 251); // NULs included, longer than 65535
        return gif;
    }
    // Queues a chart request tagged "IBM:CHART", so it saves as IBM.gif. An empty alt leaves the
    // alternative URL empty.
    void QueueChart(const std::string& alt)
    {
        auto request = std::make_unique<CRequest>();
        request->m_strURL = "http://" + m_server.Address() + "/chart/x4_14-IBM,100,D";
        request->m_strTag = "IBM:CHART";
        request->m_strAltURL = alt.empty() ? CString() : CString("http://" + m_server.Address().str() + alt);
        m_feed->QueueRequest(std::move(request));
    }
    // Reads the saved IBM.gif from the chart directory, failing the test if it cannot be read.
    std::string Saved() const
    {
        std::string bytes;
        CString error;
        EXPECT_TRUE(ReadWholeFile(m_doc.m_strChartDir + "/IBM.gif", bytes, error)) << error.str();
        return bytes;
    }
};

TEST_F(ChartTest, UnknownSymbolFetchesTheAlternativeOnceUnderTheSameName)
{
    const std::string gif = Gif(3);
    // The main chart URL answers with the not-found text and everything else answers with the
    // image. The image from the alternative URL must be saved as IBM.gif, after exactly two
    // fetches and one reply.
    m_server.Answer([&gif](const httplib::Request& request, httplib::Response& response) {
        if (request.target.starts_with("/chart/"))
            response.set_content("<HTML>IBM not found in company table</HTML>", "text/html");
        else
            response.set_content(gif, "image/gif");
    });
    StartServer();
    m_doc.m_strChartDir = CString(m_dir.path().toStdString());
    m_feed->CreateWorkers(1);
    QueueChart("/sm/pg/IBM");
    ASSERT_TRUE(Drain());
    m_feed->Shutdown();
    EXPECT_EQ(Saved(), gif);
    const auto seen = m_server.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].target, "/sm/pg/IBM");
    EXPECT_EQ(Replies(), 1);
    EXPECT_TRUE(m_observer.m_rows.empty());
}

// The server's text for a symbol it does not know is no chart, even without a second
// URL to try: the chart there stays, and the failure counts.
TEST_F(ChartTest, AnswerWithoutAlternativeThatIsNoImageLeavesTheOldChart)
{
    // Because the answer is no image, the existing IBM.gif is kept, one fetch is made, and
    // m_nFailed becomes 1 with no message box.
    const std::string answer = "IBM not found in company table";
    m_server.Answer(
        [&answer](const httplib::Request&, httplib::Response& response) { response.set_content(answer, "text/html"); });
    StartServer();
    m_doc.m_strChartDir = CString(m_dir.path().toStdString());
    CString error;
    ASSERT_TRUE(WriteFileAtomically(m_doc.m_strChartDir + "/IBM.gif", "old chart", error));
    m_feed->CreateWorkers(1);
    QueueChart("");
    ASSERT_TRUE(Drain());
    m_feed->Shutdown();
    EXPECT_EQ(Saved(), "old chart");
    EXPECT_EQ(m_server.Seen().size(), 1u);
    EXPECT_EQ(m_feed->m_nFailed, 1);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ChartTest, MissingChartDirectoryDropsTheImageAndAnswers)
{
    m_server.Answer(
        [](const httplib::Request&, httplib::Response& response) { response.set_content("GIF89a", "image/gif"); });
    StartServer();
    // The chart directory does not exist. The image is not written, the request still counts as
    // answered so Drain finishes, and no box is shown.
    m_doc.m_strChartDir = CString(m_dir.filePath("absent").toStdString());
    m_feed->CreateWorkers(1);
    QueueChart("");
    ASSERT_TRUE(Drain());
    EXPECT_FALSE(QFile::exists(m_dir.filePath("absent/IBM.gif")));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(PoolTest, EndingTheProgramDoesNotWaitForASlowServer)
{
    // The server never answers while the gate is closed. Shutdown must still return, leaving no
    // reply and no box.
    m_server.Answer([this](const httplib::Request&, httplib::Response& response) {
        m_gate.Wait();
        response.set_content(QuotePage("IBM", "1"), "text/html");
    });
    StartServer();
    Add("IBM");
    m_feed->CreateWorkers(1);
    m_feed->BuildQuoteRequests();
    m_gate.AwaitWaiting(1);
    m_feed->Shutdown(); // default time-outs: only cancelling can end the fetch
    EXPECT_EQ(Replies(), 0);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(PoolTest, EndingTheProgramReleasesAWorkerWaitingOnAMessageBox)
{
    // Port 1 on loopback refuses the connection, so the worker has a failure to report.
    m_doc.m_strServerAddr[1] = "127.0.0.1:1"; // refused
    Add("IBM");
    m_feed->CreateWorkers(1);
    m_feed->BuildQuoteRequests();
    // Nobody runs the receiver: the worker's report waits until the program ends.
    m_feed->Shutdown();
    // The report never reached the test's message box hook.
    EXPECT_TRUE(m_boxes.empty());
}

} // namespace

namespace {

TEST(StdReplyReceiver, RunsTasksOnItsThreadAndAnswersGoneOnceClosed)
{
    // Call runs its task on the thread running RunUntil and returns true. After Close it returns
    // false without running the task.
    auto receiver = std::make_shared<CStdReplyReceiver>();
    const std::thread::id owner = std::this_thread::get_id();
    std::thread::id ranOn;
    bool first = false;
    bool second = true;
    std::thread worker([&] {
        first = receiver->Call([&] { ranOn = std::this_thread::get_id(); });
        second = receiver->Call([] { ADD_FAILURE() << "ran after the receiver closed"; });
    });
    // Stops right after the first task, so the second is never run here.
    ASSERT_TRUE(receiver->RunUntil([&] { return ranOn == owner; }, std::chrono::seconds(30)));
    receiver->Close(); // the second call is waiting or about to: it answers "gone"
    worker.join();
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    // Once closed, a call from the receiver's own thread is refused too.
    EXPECT_FALSE(receiver->Call([] { ADD_FAILURE() << "ran on a closed receiver"; }));
}

} // namespace

namespace {

TEST(StdReplyReceiver, RunForRunsTheTasksThatArriveAndReturnsWhenTheTimeIsUp)
{
    auto receiver = std::make_shared<CStdReplyReceiver>();
    const auto start = std::chrono::steady_clock::now();
    // RunFor returns how many tasks it ran. With none, it waits out the whole 50 ms and returns 0.
    EXPECT_EQ(receiver->RunFor(std::chrono::milliseconds(50)), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50)) << "it waits out its time";

    int ran = 0;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            receiver->Call([&] { ++ran; });
    });
    int counted = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // RunFor is repeated until all three tasks have run or 30 seconds pass. The summed counts must
    // equal the tasks run.
    while (ran < 3 && std::chrono::steady_clock::now() < limit)
        counted += receiver->RunFor(std::chrono::milliseconds(100));
    worker.join();
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(counted, 3) << "each call counts the tasks it ran";
}

} // namespace
