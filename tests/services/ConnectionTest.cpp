// Connections of the servers: a request is answered once it has arrived whole,
// however its bytes come (in pieces, several at once, with a body, or larger than
// what is read ahead); a head that cannot be read through ends its connection; one
// not whole by its deadline is answered 408; kept-alive connections serve request
// after request and close when idle; clients that send many requests and read no
// answer keep no one else waiting, and an answer not taken in time is given up; a
// port in use is refused.

#include "services/Connection.h"
#include "services/ConnectionServer.h"
#include "services/SocketEnds.h"
#include "tests/services/RawConnection.h"
#include "tests/services/ServiceFixture.h"

#include <dirent.h>
#include <sys/socket.h>

#include <cstdlib>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Gives the server's end of a client's connection (in this process) a small send
// buffer, as a slow network would: together with the client's small receive buffer,
// the connection then holds only a few kilobytes of answers that are not read.
// False when the server has not taken the connection within a few seconds.
bool NarrowServerEnd(const CRawConnection& client, int serverPort)
{
    const int clientPort = client.LocalPort();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    do {
        DIR* dir = opendir("/proc/self/fd");
        if (!dir)
            return false;
        bool found = false;
        while (dirent* entry = readdir(dir)) {
            const int fd = std::atoi(entry->d_name);
            std::string address;
            int peerPort = 0;
            int ownPort = 0;
            if (fd <= 2 || fd == dirfd(dir) || !SocketEnd(fd, true, address, peerPort) || peerPort != clientPort ||
                !SocketEnd(fd, false, address, ownPort) || ownPort != serverPort)
                continue;
            const int size = 4096;
            found = setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size) == 0;
            break;
        }
        closedir(dir);
        if (found)
            return true;
        std::this_thread::sleep_for(5ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

} // namespace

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
    const std::vector<SCase> cases {
        { "head only", get + "GET /b", 1000, get.size() },
        { "request line only", "GET / HTTP/1.0\r\n\r\n", 1000, 18 },
        { "body by its length", postHead + "12345GET", 1000, postHead.size() + 5 },
        { "chunked body: at the head", chunkedHead + "5\r\n12345\r\n0\r\n\r\n", 1000, chunkedHead.size() },
        { "body beyond the limit: at the head", hugeBodyHead + std::string(500, 'x'), 200, hugeBodyHead.size() },
        { "two lengths: at the head", twoLengthsHead + "123456", 1000, twoLengthsHead.size() },
        { "no head end: at the limit", "GET /" + std::string(300, 'a'), 100, 100 },
        { "bare line feeds end no head", "GET / HTTP/1.1\n\n" + std::string(100, 'a'), 50, 50 },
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
        EXPECT_FALSE(
            CRequestArrival(c.m_nLimit).Complete(std::string_view(c.m_strBytes).substr(0, c.m_nCompleteAt - 1)));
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
    // Longer than the 8 KB the HTTP library takes of a header line, and followed by
    // more of the head, which must not be read as a request of its own.
    const std::string longHeader = "GET /money/quote/qc?symbols=IBM HTTP/1.1\r\nX-Padding: " + std::string(9000, 'b') +
                                   "\r\nHost: 127.0.0.1\r\n\r\n";
    struct SCase {
        const char* m_name;
        std::vector<std::string> m_pieces; // sent 50 ms apart
        std::vector<int> m_statuses;       // the answers expected, in order
        bool m_bThenClosed = false;        // the server ends the connection after them
    };
    const std::vector<SCase> cases {
        { "head in pieces",
          { get.substr(0, 10), get.substr(10, get.size() - 12), get.substr(get.size() - 2) },
          { 200 } },
        { "two requests at once", { get + get }, { 200, 200 } },
        { "the next request begun with this one", { get + get.substr(0, 7), get.substr(7) }, { 200, 200 } },
        { "a body in pieces, then a request", { post + "ab", "cde", get }, { 200, 200 } },
        { "a body and the next request at once", { post + "abcde" + get }, { 200, 200 } },
        { "a request line longer than what is read ahead", { longLine, get }, { 414 }, true },
        { "a header line too long, then the rest of the head", { longHeader, get }, { 400 }, true },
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
            } else {
                EXPECT_EQ(HeaderOf(*answer, "Connection"), "close");
            }
        }
        if (c.m_bThenClosed) {
            const auto rest = connection.ReadToEnd(3s);
            ASSERT_TRUE(rest) << "still open";
            EXPECT_EQ(*rest, "") << "an answer more than the requests";
        } else {
            EXPECT_TRUE(connection.IsQuiet()) << "an answer more than the requests";
        }
    }
}

TEST_F(ConnectionTest, AClientAskingToContinueIsToldSoBeforeItSendsABodyLargerThanWhatIsReadAhead)
{
    const std::string body(100 * 1024, 'x');
    CRawConnection connection(QuotePort());
    ASSERT_TRUE(connection.IsConnected());
    ASSERT_TRUE(connection.Send("POST /money/quote/qc?symbols=IBM HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Length: " +
                                std::to_string(body.size()) + "\r\nExpect: 100-continue\r\n\r\n"));
    const auto interim = connection.ReadAnswer(2s);
    ASSERT_TRUE(interim) << "no 100 Continue";
    EXPECT_EQ(StatusOf(*interim), 100);
    ASSERT_TRUE(connection.Send(body));
    const auto answer = connection.ReadAnswer(10s);
    ASSERT_TRUE(answer);
    EXPECT_EQ(StatusOf(*answer), 200);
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
    const std::vector<SCase> cases {
        { "a request begun", "GET /money/quote/qc?symbols=IB", 408 },
        { "a head without its end", "GET /money/quote/qc?symbols=IBM HTTP/1.1\r\nHost: 127.0.0.1\r\n", 408 },
        { "a body short of its length", "POST /money/quote/qc?symbols=IBM HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc",
          408 },
        { "nothing: closed without a word", "", 0 },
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

TEST_F(ConnectionTest, AClientSendingManyRequestsAtOnceGetsEveryAnswerInOrder)
{
    RestartWith({});
    // Each answer names its symbol, so that the order shows.
    const std::vector<std::string> symbols { "IBM", "GE", "T", "F", "KO", "MSFT", "INTC", "CSCO", "AAPL", "FMAGX" };
    std::string requests;
    for (int round = 0; round < 10; ++round)
        for (const std::string& symbol : symbols)
            requests += "GET /money/quote/qc?symbols=" + symbol + "+INDU HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    CRawConnection connection(QuotePort());
    ASSERT_TRUE(connection.IsConnected());
    ASSERT_TRUE(connection.Send(requests));
    for (int round = 0; round < 10; ++round)
        for (const std::string& symbol : symbols) {
            const auto answer = connection.ReadAnswer(10s);
            ASSERT_TRUE(answer) << "answer " << round << " " << symbol;
            EXPECT_EQ(StatusOf(*answer), 200);
            EXPECT_NE(answer->find("<B>" + symbol + "</B>"), std::string::npos) << "round " << round << " " << symbol;
        }
    EXPECT_TRUE(connection.IsQuiet());
}

TEST_F(ConnectionTest, ClientsThatSendManyRequestsAndReadNoAnswerKeepNoOtherRequestWaiting)
{
    RestartWith({}); // two request threads, answers given up after 5 s
    const std::string get = "GET /money/quote/qc?symbols=IBM+MSFT+T+F+KO HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += get;
    // A client that has had an answer before, and keeps its connection.
    CRawConnection returning(QuotePort());
    ASSERT_TRUE(returning.Send(get));
    ASSERT_TRUE(returning.ReadAnswer(10s));
    // More such clients than request threads; each takes in little (a small
    // receive buffer, and a narrow server end) and reads nothing, so its answers
    // soon fill its connection.
    std::vector<std::unique_ptr<CRawConnection>> greedy;
    for (int i = 0; i < 4; ++i) {
        greedy.push_back(std::make_unique<CRawConnection>(QuotePort(), 4096));
        ASSERT_TRUE(greedy.back()->IsConnected());
        ASSERT_TRUE(NarrowServerEnd(*greedy.back(), QuotePort()));
        ASSERT_TRUE(greedy.back()->Send(many));
    }
    std::this_thread::sleep_for(300ms);
    // Meanwhile a new client and the one from before are answered at once.
    const auto answeredAtOnce = [&get](CRawConnection& client) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(client.Send(get));
        const auto answer = client.ReadAnswer(30s);
        const auto took = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(answer);
        EXPECT_EQ(StatusOf(*answer), 200);
        EXPECT_LT(took, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    };
    CRawConnection newcomer(QuotePort());
    ASSERT_TRUE(newcomer.IsConnected());
    {
        SCOPED_TRACE("a new connection");
        answeredAtOnce(newcomer);
    }
    {
        SCOPED_TRACE("a kept-alive connection");
        answeredAtOnce(returning);
    }
}

TEST_F(ConnectionTest, AnAnswerNotTakenWholeByTheWriteDeadlineIsGivenUp)
{
    SConnectionLimits limits;
    limits.m_writeTimeout = 500ms;
    RestartWith(limits);
    // About 180 KB, far more than the sockets hold.
    std::string target = "/money/quote/qc?symbols=IBM";
    for (int i = 1; i < 500; ++i)
        target += "+IBM";
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    CRawConnection reader(QuotePort());
    ASSERT_TRUE(reader.Send(request));
    const auto whole = reader.ReadAnswer(10s);
    ASSERT_TRUE(whole);
    ASSERT_GT(whole->size(), 150'000u);

    // This client takes the answer steadily, 2 KB every 20 ms: the socket is never
    // full for long, but the whole answer would take about two seconds.
    CRawConnection slow(QuotePort(), 4096);
    ASSERT_TRUE(NarrowServerEnd(slow, QuotePort()));
    ASSERT_TRUE(slow.Send(request));
    const auto start = std::chrono::steady_clock::now();
    std::size_t received = 0;
    while (slow.IsConnected() && std::chrono::steady_clock::now() - start < 10s) {
        received += slow.Drop(2048, 100ms);
        std::this_thread::sleep_for(20ms);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(slow.IsConnected()) << "still connected";
    EXPECT_LT(received, whole->size());
    EXPECT_LT(took, 1500ms) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

TEST(ConnectionPortTest, APortInUseIsRefusedAndAPortJustFreedIsTakenAgain)
{
    SConnectionLimits limits;
    limits.m_nThreads = 1;
    auto first = std::make_unique<CConnectionServer>(limits);
    first->Get(
        ".*", [](const httplib::Request&, httplib::Response& response) { response.set_content("page", "text/plain"); });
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
    for (const char* host : { "127.0.0.1", "0.0.0.0" }) {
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
