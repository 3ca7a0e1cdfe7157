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

TEST_F(RefreshCommandTest, FailedRequestsExitWithOneAndTheQuotesThatArrivedAreSaved)
{
    // The batch A..E is answered; the batch F gets a body cut off half way.
    CTestServer server;
    server.Answer([](const httplib::Request& request, httplib::Response& response) {
        const std::string symbols = SymbolsOf(request.target);
        if (symbols.find('+') != std::string::npos) {
            response.set_content(QuoteRowsPage(symbols), "text/html");
            return;
        }
        response.set_content_provider(5000, "text/html", [](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset > 0)
                return false;
            sink.write("<HTML>F", 7);
            return true;
        });
    });
    server.Start();
    ASSERT_EQ(Run({ "new", Path("p.tvn"), "A", "B", "C", "D", "E", "F" }).status, 0);
    CRun refreshed = Run({ "refresh", Path("p.tvn"), "--save", "--server", ServerOption(server.Address()) });
    EXPECT_EQ(refreshed.status, 1);
    EXPECT_NE(refreshed.err.find("1 of the requests failed"), std::string::npos) << refreshed.err;
    EXPECT_NE(refreshed.out.find("Symbol  Last"), std::string::npos) << refreshed.out;
    CTavrinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("p.tvn").toStdString()));
    EXPECT_EQ(doc.m_arrTickers[0]->m_strLast.str(), "2");
    EXPECT_TRUE(doc.m_arrTickers[5]->m_strLast.IsEmpty());

    // Nobody listening at all: every request fails.
    CTestServer closed;
    closed.Start();
    const CString address = closed.Address();
    closed.Stop();
    refreshed = Run({ "refresh", Path("p.tvn"), "--server", ServerOption(address) });
    EXPECT_EQ(refreshed.status, 1);
    EXPECT_NE(refreshed.err.find("2 of the requests failed"), std::string::npos) << refreshed.err;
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

TEST_F(RefreshCommandTest, AlertsTestTheFreshQuotesAndExitThreeWhenABandIsReached)
{
    CTestServer server;
    server.Answer([](const httplib::Request& request, httplib::Response& response) {
        response.set_content(QuoteRowsPage(SymbolsOf(request.target)), "text/html"); // high 3, low 1, last 2
    });
    server.Start();
    CTavrinDoc doc;
    const struct {
        const char* symbol;
        const char* highTarget;
        const char* lowTarget;
    } bands[] = { { "HIGHDAY", "3", "" }, { "LOWDAY", "", "1 1/2" }, { "INBAND", "10", "1/2" }, { "NONE", "", "" } };
    for (const auto& band : bands) {
        doc.m_arrTickers.push_back(std::make_unique<CStkTicker>(band.symbol));
        doc.m_arrTickers.back()->m_strHighTarget = band.highTarget;
        doc.m_arrTickers.back()->m_strLowTarget = band.lowTarget;
    }
    const QString path = Save("p.tvn", doc);

    CRun plain = Run({ "refresh", path, "--server", ServerOption(server.Address()) });
    EXPECT_EQ(plain.status, 0) << "bands are only tested when asked";
    EXPECT_EQ(plain.out.find("Price alerts"), std::string::npos);

    CRun alerted = Run({ "refresh", path, "--alerts", "--save", "--server", ServerOption(server.Address()) });
    ASSERT_EQ(alerted.status, 3) << alerted.err;
    const size_t alerts = alerted.out.find("\nPrice alerts\nSymbol   Band  Last");
    ASSERT_NE(alerts, std::string::npos) << alerted.out;
    EXPECT_LT(alerted.out.find("INBAND   2"), alerts) << "the quotes come first";
    EXPECT_NE(alerted.out.find("\nHIGHDAY  high  2", alerts), std::string::npos) << alerted.out;
    EXPECT_NE(alerted.out.find("\nLOWDAY   low   2", alerts), std::string::npos) << alerted.out;
    EXPECT_EQ(alerted.out.find("INBAND", alerts), std::string::npos) << alerted.out;

    CTavrinDoc saved;
    ASSERT_TRUE(saved.OnOpenDocument(path.toStdString()));
    EXPECT_EQ(saved.m_arrTickers[0]->m_bAlert, TRUE) << "the quote armed the ticker";
    EXPECT_EQ(saved.m_arrTickers[3]->m_bAlert, FALSE);
    EXPECT_EQ(Run({ "alerts", path }).status, 3) << "alerts over the saved quotes agrees";
}

TEST_F(RefreshCommandTest, DecimalsStoreTheQuotesAsDecimals)
{
    CTestServer server;
    server.Answer([](const httplib::Request& request, httplib::Response& response) {
        response.set_content(QuotePage(SymbolsOf(request.target), "10<SUP>1</SUP>/<SUB>2</SUB>"), "text/html");
    });
    server.Start();
    ASSERT_EQ(Run({ "new", Path("p.tvn"), "IBM" }).status, 0);
    CRun run = Run({ "refresh", Path("p.tvn"), "--decimals", "--save", "--server", ServerOption(server.Address()) });
    ASSERT_EQ(run.status, 0) << run.err;
    CTavrinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("p.tvn").toStdString()));
    EXPECT_EQ(doc.m_arrTickers[0]->m_strLast.str(), "10.500000");
    EXPECT_EQ(doc.m_arrTickers[0]->m_strChange.str(), "+1");
}
