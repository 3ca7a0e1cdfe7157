// Faults of the network and of servers, with shortened time-outs: each ends with the
// request answered exactly once, nothing outstanding, and a message box only where
// the fetch failed on the wire.

#include <gtest/gtest.h>

#include <random>

#include "tests/quotes/PoolFixture.h"

namespace {

// One value for each way a fetch can go wrong; Serve sets up the server or the address to match
// each one.
enum class EFault { Refused, NeverAnswers, EmptyBody, ServerError, CutMidBody, OverTheBound, BinaryGarbage };

// Each case's name becomes the instance name, and its two flags give the outcome to expect.
struct CFaultCase {
    const char* name;
    EFault fault;
    bool messageBox; // the failure is reported to the user
    bool applied;    // the page was read as a quote page
};

class FaultTest : public PoolFixture, public testing::WithParamInterface<CFaultCase> {
protected:
    void Serve(EFault fault)
    {
        switch (fault) {
        case EFault::Refused: {
            // A port nobody listens on: bind one, note it, close it.
            CTestServer closed;
            closed.Start();
            const CString address = closed.Address();
            // Stopping frees the port, so a connection to it is refused.
            closed.Stop();
            m_doc.m_strServerAddr[1] = address;
            // Returns instead of breaking, so StartServer is not called and the document keeps the
            // closed address.
            return;
        }
        case EFault::NeverAnswers:
            // The handler blocks on m_gate, so the fetch can end only through the receive time-out
            // set by the test.
            m_server.Answer([this](const httplib::Request&, httplib::Response&) { m_gate.Wait(); });
            break;
        case EFault::EmptyBody:
            m_server.Answer([](const httplib::Request&, httplib::Response& response) { response.status = 200; });
            break;
        case EFault::ServerError:
            m_server.Answer([](const httplib::Request&, httplib::Response& response) {
                response.status = 500;
                response.set_content(QuotePage("IBM", "77"), "text/html");
            });
            break;
        case EFault::CutMidBody:
            m_server.Answer([](const httplib::Request&, httplib::Response& response) {
                // The provider declares 5000 bytes but writes only the quote page, then returns
                // false on its next call, so the answer ends short.
                response.set_content_provider(5000, "text/html", [](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset > 0)
                        return false; // drop the connection after the first part
                    const std::string part = QuotePage("IBM", "77");
                    sink.write(part.data(), part.size());
                    return true;
                });
            });
            break;
        case EFault::OverTheBound:
            // The page limit drops to 4096 bytes while the body is more than 10000, so the read
            // goes over the bound and fails with a box.
            m_feed->m_limits.m_nMaxPageBytes = 4096;
            m_server.Answer([](const httplib::Request&, httplib::Response& response) {
                response.set_content(QuotePage("IBM", "77") + std::string(10000, ' '), "text/html");
            });
            break;
        case EFault::BinaryGarbage:
            m_server.Answer([](const httplib::Request&, httplib::Response& response) {
                // A fixed seed gives the same bytes on every run.
                std::mt19937 random(7);
                std::string garbage(50000, '\0');
                for (char& ch : garbage)
                    ch = static_cast<char>(random());
                response.set_content(garbage, "application/octet-stream");
            });
            break;
        }
        StartServer();
    }
};

TEST_P(FaultTest, RequestIsAnsweredOnceAndNothingIsLeftOutstanding)
{
    const CFaultCase& c = GetParam();
    // Shortened time-outs keep the case that never answers from stalling the run.
    m_feed->m_limits.m_nConnectTimeout = 2000;
    m_feed->m_limits.m_nReceiveTimeout = 1000;
    m_feed->m_limits.m_nSendTimeout = 1000;
    Serve(c.fault);
    CStkTicker* ibm = Add("IBM");
    m_feed->CreateWorkers(1);
    m_feed->BuildQuoteRequests();
    ASSERT_TRUE(Drain());
    m_feed->Shutdown();

    EXPECT_EQ(Replies(), 1);
    EXPECT_EQ(m_feed->m_nOutstanding, 0);
    EXPECT_EQ(m_boxes.size(), c.messageBox ? 1u : 0u);
    if (c.messageBox && !m_boxes.empty()) {
        EXPECT_FALSE(m_boxes[0].IsEmpty());
    }
    // Only a page that was read as a quote page sets the last price: the 500 answer carries a
    // quote body and gives 77, the other faults do not.
    EXPECT_EQ(ibm->m_strLast == "77", c.applied);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest,
                         testing::Values(CFaultCase { "ConnectionRefused", EFault::Refused, true, false },
                                         CFaultCase { "ServerNeverAnswers", EFault::NeverAnswers, true, false },
                                         CFaultCase { "EmptyBody", EFault::EmptyBody, false, false },
                                         CFaultCase { "ServerErrorWithBodyIsAPage", EFault::ServerError, false, true },
                                         CFaultCase { "ConnectionCutMidBody", EFault::CutMidBody, true, false },
                                         CFaultCase { "BodyOverTheBound", EFault::OverTheBound, true, false },
                                         CFaultCase { "BinaryGarbage", EFault::BinaryGarbage, false, false }),
                         [](const testing::TestParamInfo<CFaultCase>& param) { return std::string(param.param.name); });

} // namespace
