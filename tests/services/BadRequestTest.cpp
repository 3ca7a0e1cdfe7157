// Requests no client should send get a clear 4xx answer or a bounded page, and
// the servers keep serving.

#include "services/PageService.h"
#include "tests/services/ServiceFixture.h"

class BadRequestTest : public CServicesTest { };

TEST_F(BadRequestTest, MalformedAndHugeRequestsGetA4xxAnswer)
{
    // Ten thousand symbols, far past the limit.
    std::string tenThousand = "/money/quote/qc?symbols=A";
    for (int i = 1; i < 10000; ++i)
        tenThousand += "+A";
    // One symbol plus kMaxSymbols more, which is one over the limit.
    std::string manyShort = "/money/quote/qc?symbols=A";
    for (std::size_t i = 1; i <= CPageService::kMaxSymbols; ++i)
        manyShort += "+A";
    struct SCase {
        ERole role;
        std::string target;
    };
    const std::vector<SCase> cases {
        { ERole::Quote, "/no/such/page" },
        { ERole::Quote, "/money/quote/qc" },
        { ERole::Quote, "/money/quote/qc?symbols=" },
        { ERole::Quote, "/money/quote/qc?symbols=+++" },
        { ERole::Quote, tenThousand },
        { ERole::Quote, manyShort },
        { ERole::Quote, "/money/quote/qc?symbols=%ZZ%" },
        { ERole::Quote, "/money/cgi-data/daily/../../etc/passwd" },
        { ERole::Summary, "/cgi-bin/htx.exe/dbcfiles/" },
        { ERole::StockChart, "/chart/x4_14-" },
        { ERole::StockChart, "/chart/x4_14-(" + std::string(5000, 'A') + ")-10D" },
        { ERole::StockChart, "/chart/x4_14-IBM-99999999999999D" },
        { ERole::SecondStockChart, "/sm/pg/X/IBM.gif" },
        { ERole::SecondStockChart, "/sm/pg/I/../IBM.gif" },
        { ERole::TechChart, "/cgi-bin/askcharts/price/ibm/6/640x288/bar-50-100-200-xyz.gif" },
        { ERole::TechChart, "/cgi-bin/askcharts/ind/ibm/6/640x96/sto.gif" },
        { ERole::TechChart, "/cgi-bin/askcharts/price/ibm/6/99999x99999/bar-0-0-0-lin.gif" },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.target.substr(0, 80));
        const SFetched reply = Get(c.role, c.target);
        // The fetch itself must succeed before its status and body are checked.
        ASSERT_TRUE(reply.m_bOk);
        EXPECT_GE(reply.m_nStatus, 400);
        EXPECT_LT(reply.m_nStatus, 500);
        // Error answers stay under 1000 bytes however long the target was.
        EXPECT_LT(reply.m_strBody.size(), 1000u);
    }
    // Still serving.
    EXPECT_EQ(Get(ERole::Quote, "/money/quote/qc?symbols=IBM+MSFT").m_nStatus, 200);
}

TEST_F(BadRequestTest, ManySymbolsWithinTheLimitGetOneBoundedPage)
{
    // IBM plus kMaxSymbols - 1 unknown symbols is exactly the limit. It must still be answered,
    // and in under 2000 bytes.
    std::string target = "/money/quote/qc?symbols=IBM";
    for (std::size_t i = 1; i < CPageService::kMaxSymbols; ++i)
        target += "+ZZ";
    const SFetched reply = Get(ERole::Quote, target);
    ASSERT_EQ(reply.m_nStatus, 200);
    EXPECT_LT(reply.m_strBody.size(), 2000u);
}

TEST_F(BadRequestTest, EveryPortAnswersEveryPathAndTheLogHasOneLinePerRequest)
{
    for (int r = 0; r < kRoleCount; ++r) {
        const auto role = static_cast<ERole>(r);
        // Every other role, chart servers included, is asked for a quote page and must answer 200.
        if (role == ERole::Unused)
            continue;
        EXPECT_EQ(Get(role, "/money/quote/qc?symbols=IBM").m_nStatus, 200) << RoleName(role);
    }
    // The log line may follow the answer; stopping waits for every request's end.
    m_services->Stop();
    const std::string log = m_log.str();
    // Six lines, one for each request the loop made and none for anything else.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 6) << log;
    EXPECT_NE(log.find("\"GET /money/quote/qc?symbols=IBM\" 200"), std::string::npos) << log;
}
