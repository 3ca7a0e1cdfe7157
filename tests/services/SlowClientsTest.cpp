// The real program under 200 clients that send their requests one byte at a time:
// ordinary requests on the same port are answered at once while they are
// connected, and each slow request is answered 408 and its connection closed
// once its deadline has passed.

#include "tests/services/Program.h"
#include "tests/services/RawConnection.h"
#include "tests/services/ServiceFixture.h"

#include <csignal>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Ends the program when a test stops early, so that no server outlives it.
struct SProgramReaper {
    SProgram& m_program;
    ~SProgramReaper()
    {
        if (m_program.m_pid > 0) {
            kill(m_program.m_pid, SIGKILL);
            WaitExit(m_program.m_pid);
        }
        if (m_program.m_out)
            std::fclose(m_program.m_out);
    }
};

} // namespace

TEST(SlowClientsTest, OrdinaryRequestsAreAnsweredWhileTwoHundredClientsDripTheirRequests)
{
    // Shorter than the default deadline, to keep the test short.
    constexpr auto kDeadline = 3s;
    SProgram program = Launch({ "--base-port", "0", "--quiet", "--request-timeout", "3" });
    ASSERT_GT(program.m_pid, 0);
    SProgramReaper reaper { program };
    const auto ports = ReadPorts(program.m_out);
    const auto quotePort = ports.find("quotes and index charts");
    ASSERT_NE(quotePort, ports.end());
    const int port = quotePort->second;
    const std::string ordinary = "/money/quote/qc?symbols=IBM+MSFT+T+F+KO";
    const std::string wholeRequest = "GET " + ordinary + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // At one byte every 100 ms, far from whole by the deadline.
    const std::string slowRequest =
        "GET " + ordinary + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + std::string(200, 'a') + "\r\n\r\n";

    struct SSlowClient {
        std::unique_ptr<CRawConnection> m_connection;
        std::chrono::steady_clock::time_point m_begun; // when its deadline started
        std::size_t m_nSent = 0;
    };
    std::vector<SSlowClient> slow(200);
    // Half of them have had a request answered on their connection before: the
    // deadline then runs from the slow request's first byte.
    for (std::size_t i = 0; i < slow.size(); i += 2) {
        slow[i].m_connection = std::make_unique<CRawConnection>(port);
        ASSERT_TRUE(slow[i].m_connection->IsConnected());
        ASSERT_TRUE(slow[i].m_connection->Send(wholeRequest));
        const auto answer = slow[i].m_connection->ReadAnswer(10s);
        ASSERT_TRUE(answer);
        ASSERT_EQ(StatusOf(*answer), 200);
    }
    // The other half drip on a new connection: its deadline runs from its opening.
    for (std::size_t i = 0; i < slow.size(); ++i) {
        if (i % 2 == 1) {
            slow[i].m_connection = std::make_unique<CRawConnection>(port);
            ASSERT_TRUE(slow[i].m_connection->IsConnected());
        }
        slow[i].m_begun = std::chrono::steady_clock::now();
        ASSERT_TRUE(slow[i].m_connection->Send(slowRequest.substr(0, 1)));
        slow[i].m_nSent = 1;
    }

    // Each sends a byte every 100 ms until a second before its deadline (so no
    // byte is under way when the server closes).
    std::thread drip([&] {
        for (bool more = true; more;) {
            std::this_thread::sleep_for(100ms);
            more = false;
            for (SSlowClient& client : slow) {
                if (std::chrono::steady_clock::now() - client.m_begun >= kDeadline - 1s)
                    continue;
                more = true;
                client.m_connection->Send(slowRequest.substr(client.m_nSent++, 1));
            }
        }
    });
    // Meanwhile ordinary clients are answered at once, each on a new connection.
    for (int i = 0; i < 10; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const SFetched page = Fetch("127.0.0.1", port, ordinary);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(page.m_nStatus, 200);
        EXPECT_LT(took, 500ms) << "request " << i;
        std::this_thread::sleep_for(100ms);
    }
    drip.join();

    // Before their deadline every slow client is still connected, unanswered.
    for (std::size_t i = 0; i < slow.size(); ++i)
        EXPECT_TRUE(slow[i].m_connection->IsQuiet()) << "slow client " << i;
    // Soon after it, each has had a 408 and the end of its connection.
    for (std::size_t i = 0; i < slow.size(); ++i) {
        const auto limit = slow[i].m_begun + kDeadline + 2s;
        const auto rest =
            std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
        const auto end = slow[i].m_connection->ReadToEnd(std::max(rest, 0ms));
        ASSERT_TRUE(end) << "slow client " << i << " still connected";
        EXPECT_EQ(StatusOf(*end), 408) << "slow client " << i;
        EXPECT_EQ(HeaderOf(*end, "Connection"), "close");
    }
    // The port still serves.
    EXPECT_EQ(Fetch("127.0.0.1", port, ordinary).m_nStatus, 200);

    kill(program.m_pid, SIGTERM);
    EXPECT_EQ(WaitExit(program.m_pid), 0);
    program.m_pid = -1;
}
