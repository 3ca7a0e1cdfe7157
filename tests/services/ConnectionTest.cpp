// Connections of the servers: a request is passed on once it has arrived whole,
// however its bytes come (in pieces, several at once, with a body, or larger than
// what is read ahead); one not whole by its deadline is answered 408; kept-alive
// connections serve request after request and close when idle.

#include "services/Connection.h"
#include "services/ConnectionServer.h"
#include "tests/services/RawConnection.h"
#include "tests/services/ServiceFixture.h"

#include <thread>

using namespace std::chrono_literals;

TEST(RequestArrivalTest, ARequestIsCompleteWithItsHeadAndAnnouncedBody)
{
    struct SCase {
        const char* m_name;
        std::string m_strBytes;
        std::size_t m_nLimit;
        std::size_t m_nCompleteAt; // bytes after which the request is complete
    };
    const std::string get = "GET /a HTTP/1.1\r\nHost: h\r\n\r\n";
    const std::string postHead = "POST /a HTTP/1.1\r\ncontent-LENGTH:  5 \r\n\r\n";
    const std::string chunkedHead = "POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n";
    const std::string hugeBodyHead = "POST /a HTTP/1.1\r\nContent-Length: 100000\r\n\r\n";
    const std::string twoLengthsHead = "POST /a HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n";
    const std::vector<SCase> cases{
        {"head only", get + "GET /b", 1000, get.size()},
        {"request line only", "GET / HTTP/1.0\r\n\r\n", 1000, 18},
        {"body by its length", postHead + "12345GET", 1000, postHead.size() + 5},
        {"chunked body: at the head", chunkedHead + "5\r\n12345\r\n0\r\n\r\n", 1000, chunkedHead.size()},
        {"body beyond the limit: at the head", hugeBodyHead + std::string(500, 'x'), 200, hugeBodyHead.size()},
        {"two lengths: at the head", twoLengthsHead + "123456", 1000, twoLengthsHead.size()},
        {"no head end: at the limit", "GET /" + std::string(300, 'a'), 100, 100},
        {"bare line feeds end no head", "GET / HTTP/1.1\n\n" + std::string(100, 'a'), 50, 50},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        // Byte by byte, as a slow client sends it.
        CRequestArrival arrival(c.m_nLimit);
        std::size_t completeAt = 0;
        for (std::size_t n = 1; n <= c.m_strBytes.size() && completeAt == 0; ++n)
            if (arrival.Complete(std::string_view(c.m_strBytes).substr(0, n)))
                completeAt = n;
        EXPECT_EQ(completeAt, c.m_nCompleteAt);
        // All at once.
        CRequestArrival whole(c.m_nLimit);
        EXPECT_TRUE(whole.Complete(c.m_strBytes));
        EXPECT_FALSE(CRequestArrival(c.m_nLimit).Complete(std::string_view(c.m_strBytes).substr(0, c.m_nCompleteAt - 1)));
    }
}

class ConnectionTest : public CServicesTest {
protected:
    void RestartWith(SConnectionLimits limits)
    {
        SServerConfig config;
        config.m_nBasePort = 0;
        limits.m_nThreads = 2;
        config.m_limits = limits;
        Restart(config);
    }
    int QuotePort() const { return m_services->PortOf(ERole::Quote); }
};

TEST_F(ConnectionTest, RequestsAreAnsweredHoweverTheirBytesArrive)
{
    const std::string get = "GET /money/quote/qc?symbols=IBM HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const std::string post = "POST /money/quote/qc?symbols=T HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n\r\n";
    const std::string longLine = "GET /money/quote/qc?symbols=" + std::string(70 * 1024, 'A') + " HTTP/1.1\r\n\r\n";
    struct SCase {
        const char* m_name;
        std::vector<std::string> m_pieces; // sent 50 ms apart
        std::vector<int> m_statuses;       // the answers expected, in order
    };
    const std::vector<SCase> cases{
        {"head in pieces", {get.substr(0, 10), get.substr(10, get.size() - 12), get.substr(get.size() - 2)}, {200}},
        {"two requests at once", {get + get}, {200, 200}},
        {"the next request begun with this one", {get + get.substr(0, 7), get.substr(7)}, {200, 200}},
        {"a body in pieces, then a request", {post + "ab", "cde", get}, {200, 200}},
        {"a body and the next request at once", {post + "abcde" + get}, {200, 200}},
        {"a request line longer than what is read ahead", {longLine, get}, {414}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        CRawConnection connection(QuotePort());
        ASSERT_TRUE(connection.IsConnected());
        for (const std::string& piece : c.m_pieces) {
            ASSERT_TRUE(connection.Send(piece));
            std::this_thread::sleep_for(50ms);
        }
        for (const int status : c.m_statuses) {
            const auto answer = connection.ReadAnswer(10s);
            ASSERT_TRUE(answer);
            EXPECT_EQ(StatusOf(*answer), status);
            if (status == 200) {
                EXPECT_NE(answer->find("<HTML>"), std::string::npos);
            }
        }
        EXPECT_TRUE(connection.IsQuiet()) << "an answer more than the requests";
    }
}

TEST_F(ConnectionTest, AKeptAliveConnectionServesRequestAfterRequestAndClosesWhenIdle)
{
    SConnectionLimits limits;
    limits.m_keepAliveTimeout = 1s;
    RestartWith(limits);
    const std::string get = "GET /money/quote/qc?symbols=IBM HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    CRawConnection connection(QuotePort());
    ASSERT_TRUE(connection.IsConnected());
    // More requests than there are request threads, one after another.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(connection.Send(get));
        const auto answer = connection.ReadAnswer(10s);
        ASSERT_TRUE(answer);
        EXPECT_EQ(StatusOf(*answer), 200);
        EXPECT_EQ(HeaderOf(*answer, "Keep-Alive"), "timeout=1, max=1000");
        std::this_thread::sleep_for(200ms);
    }
    // Idle: closed after its second, with nothing said.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(connection.IsQuiet());
    const auto end = connection.ReadToEnd(3s);
    ASSERT_TRUE(end) << "an idle connection stays open";
    EXPECT_EQ(*end, "");
}

TEST_F(ConnectionTest, WithoutKeepAliveEachConnectionServesOneRequest)
{
    SConnectionLimits limits;
    limits.m_keepAliveTimeout = 0s;
    RestartWith(limits);
    const std::string get = "GET /money/quote/qc?symbols=IBM HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    CRawConnection connection(QuotePort());
    ASSERT_TRUE(connection.IsConnected());
    ASSERT_TRUE(connection.Send(get + get));
    const auto answer = connection.ReadAnswer(10s);
    ASSERT_TRUE(answer);
    EXPECT_EQ(StatusOf(*answer), 200);
    EXPECT_EQ(HeaderOf(*answer, "Connection"), "close");
    const auto end = connection.ReadToEnd(3s);
    ASSERT_TRUE(end);
    EXPECT_EQ(*end, "") << "a second request answered on a closing connection";
}

TEST_F(ConnectionTest, ARequestNotWholeByItsDeadlineIsAnswered408AndLogged)
{
    SConnectionLimits limits;
    limits.m_requestTimeout = 500ms;
    RestartWith(limits);
    struct SCase {
        const char* m_name;
        std::string m_strSent;
        int m_nStatus; // of what comes before the end; 0: nothing comes
    };
    const std::vector<SCase> cases{
        {"a request begun", "GET /money/quote/qc?symbols=IB", 408},
        {"a head without its end", "GET /money/quote/qc?symbols=IBM HTTP/1.1\r\nHost: 127.0.0.1\r\n", 408},
        {"a body short of its length",
         "POST /money/quote/qc?symbols=IBM HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", 408},
        {"nothing: closed without a word", "", 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        CRawConnection connection(QuotePort());
        ASSERT_TRUE(connection.IsConnected());
        ASSERT_TRUE(connection.Send(c.m_strSent));
        const auto end = connection.ReadToEnd(5s);
        ASSERT_TRUE(end) << "still open";
        EXPECT_EQ(StatusOf(*end), c.m_nStatus) << *end;
    }
    m_services->Stop();
    const std::string log = m_log.str();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
    EXPECT_NE(log.find("\"-\" 408 0 (request not whole after 0.5 s)"), std::string::npos) << log;
}

TEST(ConnectionPortTest, APortInUseIsRefusedAndAPortJustFreedIsTakenAgain)
{
    SConnectionLimits limits;
    limits.m_nThreads = 1;
    auto first = std::make_unique<CConnectionServer>(limits);
    first->Get(".*", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("page", "text/plain");
    });
    const int port = first->Bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    std::thread loop([&] { first->listen_after_bind(); });
    while (!first->is_running())
        std::this_thread::sleep_for(1ms);
    // A connection the server closes: its end lingers in TIME_WAIT on the port.
    {
        CRawConnection client(port);
        ASSERT_TRUE(client.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
        const auto answer = client.ReadToEnd(5s);
        ASSERT_TRUE(answer);
        EXPECT_EQ(StatusOf(*answer), 200);
    }
    for (const char* host : {"127.0.0.1", "0.0.0.0"}) {
        SCOPED_TRACE(host);
        CConnectionServer second(limits);
        errno = 0;
        EXPECT_EQ(second.Bind(host, port), -1);
        EXPECT_EQ(errno, EADDRINUSE);
    }
    first->stop();
    loop.join();
    first.reset();
    // Once the first has stopped, the port is free again at once.
    CConnectionServer third(limits);
    EXPECT_EQ(third.Bind("127.0.0.1", port), port);
}
