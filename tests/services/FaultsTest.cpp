// Faults on demand: every failing request fails in one of the promised ways, and
// the latency holds answers back.

#include "tests/services/ServiceFixture.h"

#include <httplib.h>

// FaultsTest adds nothing of its own; each test uses the inherited Restart, Get and m_services to
// run a server with the fault settings it builds.
class FaultsTest : public CServicesTest { };

TEST_F(FaultsTest, AFailRateOfOneFailsEveryRequestInTheThreeWays)
{
    SServerConfig config;
    // A base port of 0 means the test never assumes fixed ports, so the cut test reads the quote
    // port back through PortOf.
    config.m_nBasePort = 0;
    config.m_limits.m_nThreads = 2;
    config.m_bQuiet = true;
    // A fail rate of 1.0 puts every request on a failing path, and the fixed seed makes the
    // sequence of chosen failures repeat from run to run.
    config.m_faults.m_dFailRate = 1.0;
    config.m_faults.m_nSeed = 11;
    Restart(config);
    int refusedOrCut = 0;
    int empty = 0;
    // Forty requests are enough for the seeded choice to produce both kinds counted below; the
    // test does not require any particular mix.
    for (int i = 0; i < 40; ++i) {
        const SFetched reply = Get(ERole::Quote, "/money/quote/qc?symbols=IBM+MSFT+T+F+KO");
        // A fetch that is not ok counts a refused connection and a body cut short together,
        // because Get cannot tell them apart.
        if (!reply.m_bOk) {
            ++refusedOrCut;
            continue;
        }
        // The remaining failure way answers the request but delivers no page at all.
        EXPECT_TRUE(reply.m_strBody.empty()) << "a failing request must not deliver its page";
        ++empty;
    }
    // Both counters must be above zero, so the failures cannot all have come out one way.
    EXPECT_GT(refusedOrCut, 0);
    EXPECT_GT(empty, 0);
}

TEST_F(FaultsTest, CutBodiesStopHalfWayThroughTheAnnouncedLength)
{
    // Read the raw answer to see the cut: headers promise more than arrives.
    SServerConfig config;
    config.m_nBasePort = 0;
    config.m_bQuiet = true;
    config.m_faults.m_dFailRate = 1.0;
    Restart(config);
    int cuts = 0;
    // The loop stops at the first cut it sees; forty tries give the random choice room to land on
    // one.
    for (int i = 0; i < 40 && cuts == 0; ++i) {
        // This test uses a raw httplib client rather than the fixture's Get so that it can see the
        // headers and whatever part of the body arrived.
        httplib::Client client("127.0.0.1", m_services->PortOf(ERole::Quote));
        std::string received;
        // The value -1 stands for "no length seen" and stays -1 when a refused connection never
        // reaches the header callback.
        long long announced = -1;
        const auto result = client.Get(
            "/money/quote/qc?symbols=IBM+MSFT",
            [&](const httplib::Response& response) {
                const std::string length = response.get_header_value("Content-Length");
                // The header callback records the promised length and returns true so that reading
                // the body goes on.
                announced = length.empty() ? -1 : std::stoll(length);
                return true;
            },
            [&](const char* data, std::size_t length) {
                // Each chunk is appended, so the bytes that arrived before the cut are kept for
                // the checks below.
                received.append(data, length);
                return true;
            });
        // Only a failed fetch whose headers promised a positive length counts as a cut.
        if (!result && announced > 0) {
            EXPECT_LT(static_cast<long long>(received.size()), announced);
            // The cut falls at exactly half the promised length, rounded down: 1000 promised gives
            // 500 bytes, and 1001 also gives 500.
            EXPECT_EQ(static_cast<long long>(received.size()), announced / 2);
            ++cuts;
        }
    }
    // Since the loop ends at the first cut, this checks that one cut did appear within forty
    // tries.
    EXPECT_EQ(cuts, 1);
}

TEST_F(FaultsTest, LatencyDelaysEveryAnswer)
{
    SServerConfig config;
    config.m_nBasePort = 0;
    config.m_bQuiet = true;
    // Only latency is set and the fail rate is left alone, so the answer still arrives with status
    // 200.
    config.m_faults.m_nLatencyMs = 300;
    Restart(config);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Get(ERole::Quote, "/money/quote/qc?symbols=IBM").m_nStatus, 200);
    // The time is measured around the whole fetch with a monotonic clock, and it must reach the
    // full 300 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}
