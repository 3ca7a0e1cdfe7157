// tavrin-cli refresh against a real HTTP server on 127.0.0.1.

#include "tests/cli/CliFixture.h"

#include <atomic>

#include "tests/support/HangingServer.h"
#include "tests/support/TestServer.h"

namespace {

class RefreshCommandTest : public CliTest {
protected:
    static QString ServerOption(const CString& address) { return QString::fromStdString("Server1=" + address.str()); }
};

} // namespace

TEST_F(RefreshCommandTest, FetchesEveryQuotePrintsThemAndSaves)
{
    CTestServer server;
    server.Answer([](const httplib::Request& request, httplib::Response& response) {
        const std::string symbols = SymbolsOf(request.target);
        response.set_content(symbols.find('+') == std::string::npos ? QuotePage(symbols, "10<SUP>1</SUP>/<SUB>2</SUB>")
                                                                     : QuoteRowsPage(symbols),
            "text/html");
    });
    server.Start();
    ASSERT_EQ(Run({ "new", Path("p.tvn"), "A", "B", "C", "D", "E", "F" }).status, 0);

    CRun refreshed = Run({ "refresh", Path("p.tvn"), "--save", "--server", ServerOption(server.Address()) });
    ASSERT_EQ(refreshed.status, 0) << refreshed.err;
    EXPECT_EQ(server.RequestCount(), 2u) << "five symbols a request";
    EXPECT_NE(refreshed.out.find("Symbol  Last"), std::string::npos) << refreshed.out;
    EXPECT_NE(refreshed.err.find("A+B+C+D+E: Received"), std::string::npos) << refreshed.err;

    CTavrinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("p.tvn").toStdString()));
    ASSERT_EQ(doc.m_arrTickers.size(), 6u);
    EXPECT_EQ(doc.m_arrTickers[0]->m_strLast.str(), "2");
    EXPECT_EQ(doc.m_arrTickers[4]->m_strVolume.str(), "7,000");
    EXPECT_EQ(doc.m_arrTickers[5]->m_strLast.str(), "10 1/2");
    EXPECT_EQ(doc.m_arrTickers[5]->m_strChange.str(), "+1");
    EXPECT_FALSE(doc.m_arrTickers[5]->m_strLastUpdated.IsEmpty());
}

TEST_F(RefreshCommandTest, UnansweredRequestsEndAtTheTimeOutWithStatusOne)
{
    CHangingServer server;
    Run({ "new", Path("p.tvn"), "IBM" });
    const std::string before = Read(Path("p.tvn"));

    CRun refreshed = Run({ "refresh", Path("p.tvn"), "--timeout", "0.5", "--server", ServerOption(server.Address()) });
    EXPECT_EQ(refreshed.status, 1);
    EXPECT_NE(refreshed.err.find("1 of the requests were not answered"), std::string::npos) << refreshed.err;
    EXPECT_EQ(Read(Path("p.tvn")), before) << "nothing saved without --save";
}

TEST_F(RefreshCommandTest, BadOptionsAreUsageErrors)
{
    for (const QStringList& args : std::vector<QStringList> { { "refresh" }, { "refresh", "p.tvn", "--timeout", "soon" },
             { "refresh", "p.tvn", "--server", "Server9=1.2.3.4" }, { "refresh", "p.tvn", "--server" } }) {
        CRun run = Run(args);
        EXPECT_EQ(run.status, 2) << args.join(' ').toStdString();
    }
    EXPECT_EQ(Run({ "refresh", Path("absent.tvn") }).status, 1);
}
