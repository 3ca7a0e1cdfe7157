// tavrin-cli refresh against a real HTTP server on 127.0.0.1.

#include "tests/cli/CliFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <atomic>
#include <memory>
#include <mutex>

#include "tests/support/Gate.h"
#include "tests/support/HangingServer.h"
#include "tests/support/TestServer.h"

namespace {

class RefreshCommandTest : public CliTest {
protected:
    // Forms the "Server1=address" value that --server takes; other slot names such as Server9 are
    // refused as usage errors.
    static QString ServerOption(const CString& address) { return QString::fromStdString("Server1=" + address.str()); }
};

} // namespace

TEST_F(RefreshCommandTest, FetchesEveryQuotePrintsThemAndSaves)
{
    CTestServer server;
    server.Answer([](const httplib::Request& request, httplib::Response& response) {
        const std::string symbols = SymbolsOf(request.target);
        // A batch such as "A+B+C+D+E" gets the several-row page; a lone symbol gets the single
        // quote page, whose last price is written as a superscript/subscript fraction.
        response.set_content(symbols.find('+') == std::string::npos ? QuotePage(symbols, "10<SUP>1</SUP>/<SUB>2</SUB>")
                                                                    : QuoteRowsPage(symbols),
                             "text/html");
    });
    server.Start();
    ASSERT_EQ(Run({ "new", Path("p.tvn"), "A", "B", "C", "D", "E", "F" }).status, 0);

    CRun refreshed = Run({ "refresh", Path("p.tvn"), "--save", "--server", ServerOption(server.Address()) });
    ASSERT_EQ(refreshed.status, 0) << refreshed.err;
    // Six symbols at five per request: one batch of five plus F alone, so two requests.
    EXPECT_EQ(server.RequestCount(), 2u) << "five symbols a request";
    EXPECT_NE(refreshed.out.find("Symbol  Last"), std::string::npos) << refreshed.out;
    EXPECT_NE(refreshed.err.find("A+B+C+D+E: Received"), std::string::npos) << refreshed.err;

    CTavrinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("p.tvn").toStdString()));
    ASSERT_EQ(doc.m_arrTickers.size(), 6u);
    EXPECT_EQ(doc.m_arrTickers[0]->m_strLast.str(), "2");
    EXPECT_EQ(doc.m_arrTickers[4]->m_strVolume.str(), "7,000");
    // The fraction markup on the single page is stored as "10 1/2".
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
        // The declared length is 5000, but only 7 bytes are sent and the next call returns false.
        // The body ends short and the client counts the request as failed.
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
    // One failed request makes the status 1. The batch that arrived is still saved: A has a last
    // price, F has none.
    EXPECT_EQ(refreshed.status, 1);
    EXPECT_NE(refreshed.err.find("1 of the requests failed"), std::string::npos) << refreshed.err;
    EXPECT_NE(refreshed.out.find("Symbol  Last"), std::string::npos) << refreshed.out;
    CTavrinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("p.tvn").toStdString()));
    EXPECT_EQ(doc.m_arrTickers[0]->m_strLast.str(), "2");
    EXPECT_TRUE(doc.m_arrTickers[5]->m_strLast.IsEmpty());

    // Nobody listening at all: every request fails.
    CTestServer closed;
    // Starting and stopping a server yields an address on which nothing listens.
    closed.Start();
    const CString address = closed.Address();
    closed.Stop();
    refreshed = Run({ "refresh", Path("p.tvn"), "--server", ServerOption(address) });
    EXPECT_EQ(refreshed.status, 1);
    // Both requests fail, so both are counted.
    EXPECT_NE(refreshed.err.find("2 of the requests failed"), std::string::npos) << refreshed.err;
}

// The hanging server never answers. With a 0.5 s time-out the request is counted as not answered,
// which is reported apart from a failed one.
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
    // Each of these exits 2: a missing file argument, a non-numeric time-out, a server slot other
    // than those accepted, and --server without a value. A file that does not exist exits 1
    // instead.
    for (const QStringList& args : std::vector<QStringList> { { "refresh" },
                                                              { "refresh", "p.tvn", "--timeout", "soon" },
                                                              { "refresh", "p.tvn", "--server", "Server9=1.2.3.4" },
                                                              { "refresh", "p.tvn", "--server" } }) {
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
    // Without --alerts, reaching a band does not change the status from 0.
    EXPECT_EQ(plain.status, 0) << "bands are only tested when asked";
    EXPECT_EQ(plain.out.find("Price alerts"), std::string::npos);

    CRun alerted = Run({ "refresh", path, "--alerts", "--save", "--server", ServerOption(server.Address()) });
    // 3 is the status when at least one band is reached.
    ASSERT_EQ(alerted.status, 3) << alerted.err;
    const size_t alerts = alerted.out.find("\nPrice alerts\nSymbol   Band  Last");
    ASSERT_NE(alerts, std::string::npos) << alerted.out;
    EXPECT_LT(alerted.out.find("INBAND   2"), alerts) << "the quotes come first";
    EXPECT_NE(alerted.out.find("\nHIGHDAY  high  2", alerts), std::string::npos) << alerted.out;
    EXPECT_NE(alerted.out.find("\nLOWDAY   low   2", alerts), std::string::npos) << alerted.out;
    EXPECT_EQ(alerted.out.find("INBAND", alerts), std::string::npos) << alerted.out;

    CTavrinDoc saved;
    ASSERT_TRUE(saved.OnOpenDocument(path.toStdString()));
    // The refresh sets and saves the alert flag for a ticker whose band was reached; NONE stays
    // unset.
    EXPECT_EQ(saved.m_arrTickers[0]->m_bAlert, TRUE) << "the quote armed the ticker";
    EXPECT_EQ(saved.m_arrTickers[3]->m_bAlert, FALSE);
    // The alerts command, run on the saved quotes alone, reaches the same result.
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
    // With --decimals, 10 1/2 is stored as "10.500000", while the change keeps its "+1" form.
    EXPECT_EQ(doc.m_arrTickers[0]->m_strLast.str(), "10.500000");
    EXPECT_EQ(doc.m_arrTickers[0]->m_strChange.str(), "+1");
}

namespace {

// A several-symbol quote page whose every row has the given last price.
std::string RowsWithLast(const std::string& symbols, const std::string& last)
{
    // The rows page is rewritten so that each adjacent pair of cells holding 1 and then 2 keeps
    // the 1 and takes last in place of the 2. The search resumes at at+1, so a replaced pair is
    // not matched again.
    std::string page = QuoteRowsPage(symbols);
    const std::string cells = "<TD ALIGN=R>1</TD><TD ALIGN=R>2</TD>";
    for (size_t at = page.find(cells); at != std::string::npos; at = page.find(cells, at + 1))
        page.replace(at, cells.size(), "<TD ALIGN=R>1</TD><TD ALIGN=R>" + last + "</TD>");
    return page;
}

} // namespace

TEST_F(RefreshCommandTest, AlertsAreTestedOnTheQuotesOfThisRunOnly)
{
    // One request a symbol: FRESH gets a quote that reaches its band, STALE's request
    // fails, and the server does not know UNKNOWN. STALE's old quote reached its band
    // when it came; it is not news now.
    CTestServer server;
    server.Answer([](const httplib::Request& request, httplib::Response& response) {
        const std::string symbol = SymbolsOf(request.target);
        if (symbol == "FRESH") {
            response.set_content(QuotePage(symbol, "3"), "text/html");
        } else if (symbol == "STALE") {
            // STALE's body is cut short as in the earlier test, so its request counts as failed.
            response.set_content_provider(5000, "text/html", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset == 0)
                    sink.write("<HTML>STALE", 11);
                return offset == 0;
            });
        } else {
            // A 404 with a body counts as an answer without a quote: UNKNOWN is reported as "sent
            // no quote", not among the failed requests.
            response.status = 404;
            response.set_content("<HTML><BODY>No quote: the symbol is not known here.</BODY></HTML>\n", "text/html");
        }
    });
    server.Start();
    CTavrinDoc doc;
    // One symbol per request, so each answer or failure concerns exactly one ticker.
    doc.m_nMaxPerRequest = 1;
    for (const char* symbol : { "FRESH", "STALE", "UNKNOWN" }) {
        doc.m_arrTickers.push_back(std::make_unique<CStkTicker>(symbol));
        doc.m_arrTickers.back()->m_strHighTarget = "3";
        doc.m_arrTickers.back()->m_bAlert = TRUE;
    }
    // Stored last prices of 50 and 60 are above the high target 3. They would reach the band if
    // old quotes were tested.
    doc.m_arrTickers[1]->m_strLast = "50";
    doc.m_arrTickers[2]->m_strLast = "60";
    const QString path = Save("p.tvn", doc);

    // A failed request and a reached band together give status 3, not 1.
    CRun mixed = Run({ "refresh", path, "--alerts", "--server", ServerOption(server.Address()) });
    EXPECT_EQ(mixed.status, 3) << "FRESH reached its band\n" << mixed.err;
    const size_t alerts = mixed.out.find("\nPrice alerts\n");
    ASSERT_NE(alerts, std::string::npos) << mixed.out;
    EXPECT_NE(mixed.out.find("\nFRESH   high", alerts), std::string::npos) << mixed.out;
    EXPECT_EQ(mixed.out.find("STALE", alerts), std::string::npos) << mixed.out;
    EXPECT_EQ(mixed.out.find("UNKNOWN", alerts), std::string::npos) << mixed.out;
    EXPECT_NE(mixed.err.find("1 of the requests failed"), std::string::npos) << mixed.err;
    EXPECT_NE(mixed.err.find("tavrin-cli: old quotes kept for STALE (their requests failed or went unanswered)\n"),
              std::string::npos)
        << mixed.err;
    EXPECT_NE(mixed.err.find("tavrin-cli: the quote server sent no quote for UNKNOWN\n"), std::string::npos)
        << mixed.err;

    // Nothing arrives at all: old quotes raise no alert, and the failure is the status.
    CTestServer closed;
    closed.Start();
    const CString address = closed.Address();
    closed.Stop();
    // Nothing arrives, so the status is 1 and no alert section is printed, though the stored 50
    // and 60 still reach their bands under the alerts command.
    CRun unreachable = Run({ "refresh", path, "--alerts", "--server", ServerOption(address) });
    EXPECT_EQ(unreachable.status, 1) << unreachable.err;
    EXPECT_EQ(unreachable.out.find("Price alerts"), std::string::npos) << unreachable.out;
    EXPECT_NE(unreachable.err.find("tavrin-cli: old quotes kept for FRESH, STALE, UNKNOWN"), std::string::npos)
        << unreachable.err;
    EXPECT_EQ(Run({ "alerts", path }).status, 3) << "the stored quotes still reach their bands";
}

TEST_F(RefreshCommandTest, SymbolsTheServerDoesNotKnowAreNamed)
{
    // The rows page leaves out what the server does not know, as tavrin-services does.
    CTestServer server;
    // The server answers IBM and GE whatever was asked, so XQZ1 and XQZ2 are missing from the
    // page.
    server.Answer([](const httplib::Request&, httplib::Response& response) {
        response.set_content(QuoteRowsPage("IBM+GE"), "text/html");
    });
    server.Start();
    ASSERT_EQ(Run({ "new", Path("p.tvn"), "IBM", "XQZ1", "GE", "XQZ2" }).status, 0);
    CRun run = Run({ "refresh", Path("p.tvn"), "--server", ServerOption(server.Address()) });
    // Missing symbols are named but do not fail the run; their request was answered, so they are
    // not reported as old quotes kept.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("tavrin-cli: the quote server sent no quote for XQZ1, XQZ2\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("old quotes kept"), std::string::npos) << run.err;
}

TEST_F(RefreshCommandTest, QuotesAreSavedIntoTheFileAsItIsWhenTheyArrive)
{
    // The server holds every quote request until the test lets it go; meanwhile another
    // program records a trade in the file the refresh has read.
    std::mutex lock;
    // The gate and the last price are swapped by the test thread each round and read by server
    // threads, so both are guarded by lock.
    std::shared_ptr<CGate> gate;
    std::string last;
    CTestServer server;
    server.Answer([&](const httplib::Request& request, httplib::Response& response) {
        // Copies are taken under the lock, and the wait happens outside it, so the test thread can
        // install the next round's gate without blocking behind a held request.
        std::shared_ptr<CGate> held;
        std::string answer;
        {
            std::lock_guard guard(lock);
            held = gate;
            answer = last;
        }
        held->Wait();
        response.set_content(RowsWithLast(SymbolsOf(request.target), answer), "text/html");
    });
    server.Start();
    const QString path = Path("p.tvn");
    ASSERT_EQ(Run({ "new", path, "IBM", "GE" }).status, 0);

    for (int round = 1; round <= 3; ++round) {
        auto current = std::make_shared<CGate>();
        {
            std::lock_guard guard(lock);
            gate = current;
            last = std::to_string(10 + round);
        }
        // Opens the gate when the round's scope ends, including an early return from a failed
        // ASSERT, so no server thread stays held forever.
        struct COpenAtEnd {
            std::shared_ptr<CGate> gate;
            ~COpenAtEnd() { gate->Open(); }
        } openAtEnd { current };

        QProcess refresh;
        refresh.start(TAVRIN_CLI, { "refresh", path, "--save", "--server", ServerOption(server.Address()) });
        // One request waiting at the gate shows the refresh has already read the file and is
        // waiting for its quotes.
        ASSERT_TRUE(current->AwaitWaiting(1, std::chrono::seconds(30))) << "the refresh asked for its quotes";
        // The trade uses round shares, so the first ticker holds 1, 2 and then 3 trades across
        // rounds.
        CRun trade = Run({ "trade", path, "IBM", "buy", "--shares", QString::number(round), "--price", "10" });
        ASSERT_EQ(trade.status, 0) << "the refresh does not hold the file while it waits\n" << trade.err;
        current->Open();
        ASSERT_TRUE(refresh.waitForFinished(30000));
        ASSERT_EQ(refresh.exitCode(), 0) << refresh.readAllStandardError().toStdString();

        CTavrinDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.toStdString()));
        ASSERT_EQ(doc.m_arrTickers.size(), 2u);
        // The trade written during the wait survives the refresh's save, so the quotes are merged
        // into the file as it is at arrival.
        EXPECT_EQ(doc.m_arrTickers[0]->m_arrTrades.size(), static_cast<size_t>(round)) << "every trade is kept";
        for (const auto& ticker : doc.m_arrTickers)
            EXPECT_EQ(ticker->m_strLast.str(), std::to_string(10 + round)) << "the quotes of this round are saved";
    }
}

// --json and --csv print the refreshed portfolio as export does; --quiet prints nothing
// on standard output and no progress.
TEST_F(RefreshCommandTest, PrintsWhatArrivedInTheExportFormsOrNothing)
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
    const std::string before = Read(Path("p.tvn"));

    // No --save here, which is why the file is compared with before at the end.
    const CRun json = Run({ "refresh", Path("p.tvn"), "--json", "--server", ServerOption(server.Address()) });
    ASSERT_EQ(json.status, 0) << json.err;
    QJsonParseError error;
    const QJsonObject exported = QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out;
    EXPECT_EQ(exported["format"].toInt(), 1);
    const QJsonArray tickers = exported["tickers"].toArray();
    ASSERT_EQ(tickers.size(), 6);
    const QJsonObject f = tickers[5].toObject();
    EXPECT_EQ(f["symbol"].toString(), "F");
    EXPECT_DOUBLE_EQ(f["last"].toDouble(), 10.5);
    EXPECT_DOUBLE_EQ(f["change"].toDouble(), 1);
    // The update time is ISO 8601 with seconds and a numeric UTC offset.
    EXPECT_TRUE(f["updated"].toString().contains(
        QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d$")))
        << f["updated"].toString().toStdString();
    // The volume stored as "7,000" is exported as the integer 7000.
    EXPECT_EQ(tickers[4].toObject()["volume"].toInteger(), 7000);

    const CRun csv = Run({ "refresh", Path("p.tvn"), "--csv", "--server", ServerOption(server.Address()) });
    ASSERT_EQ(csv.status, 0) << csv.err;
    const QStringList lines = QString::fromStdString(csv.out).split('\n', Qt::SkipEmptyParts);
    // One header plus one row for each of the six tickers.
    ASSERT_EQ(lines.size(), 7) << csv.out;
    EXPECT_EQ(lines[0], "symbol,kind,last,change,volume,high,low,updated,alert_high,alert_low");
    EXPECT_TRUE(lines[6].startsWith("F,stock,10.5,1,")) << lines[6].toStdString();

    const CRun quiet = Run({ "refresh", Path("p.tvn"), "--quiet", "--server", ServerOption(server.Address()) });
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(Read(Path("p.tvn")), before) << "nothing saved without --save";
    // --json together with --quiet is refused as a usage error.
    EXPECT_EQ(Run({ "refresh", Path("p.tvn"), "--json", "--quiet" }).status, 2);
}

// A hostile file's symbols reach standard error in the progress and failure lines; their
// control characters are shown escaped there too, so the file cannot drive the terminal.
TEST_F(RefreshCommandTest, ProgressLinesShowControlCharactersEscaped)
{
    CTavrinDoc doc;
    // One symbol carries escape, bell, carriage return and line feed characters; IBM is an
    // ordinary one.
    for (const std::string& symbol : { std::string("EVIL\x1b]0;PWNED\x07\r\nX"), std::string("IBM") }) {
        auto ticker = std::make_unique<CStkTicker>(symbol.c_str());
        ticker->m_strSymbol = CString(symbol);
        doc.m_arrTickers.push_back(std::move(ticker));
    }
    const QString path = Save("p.tvn", doc);
    CTestServer closed;
    closed.Start();
    closed.Stop(); // nothing listens on its port any more
    const CRun refreshed = Run({ "refresh", path, "--server", ServerOption(closed.Address()) });
    EXPECT_EQ(refreshed.status, 1);
    // None of the raw control bytes reaches standard error.
    EXPECT_EQ(refreshed.err.find_first_of("\x1b\x07\r"), std::string::npos) << refreshed.err;
    // Each control character appears as a \x escape with two hex digits, including carriage return
    // and line feed.
    EXPECT_NE(refreshed.err.find("EVIL\\x1b]0;PWNED\\x07\\x0d\\x0aX"), std::string::npos) << refreshed.err;
}
