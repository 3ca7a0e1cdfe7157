// tavrin-cli summary: against a loopback server serving hand-written summary pages,
// against a closed port, and against the real tavrin-services.

#include "tests/cli/CliFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <chrono>
#include <map>

#include "tests/support/SummaryPageText.h"
#include "tests/support/HangingServer.h"
#include "tests/support/JsonText.h"
#include "tests/support/ServicesAnnouncement.h"
#include "tests/support/TestServer.h"

namespace {

// Each test's own loopback server. Serve sets its answer before starting it, and Summary names it
// as Server0 on the command line.
class SummaryCommandTest : public CliTest {
protected:
    // The value of --server that points Server0 at address: "Server0=" followed by the address as
    // the server reports it.
    static QString ServerOption(const CString& address) { return QString::fromStdString("Server0=" + address.str()); }

    // Serves page to every request.
    void Serve(const std::string& page)
    {
        // The page is captured by value, so the handler keeps its own copy after Serve returns.
        m_server.Answer(
            [page](const httplib::Request&, httplib::Response& response) { response.set_content(page, "text/html"); });
        m_server.Start();
    }

    // Takes args by value and puts "summary" first and the server option last. For example,
    // Summary({ "nyse" }) runs "summary nyse --server Server0=<address>".
    CRun Summary(QStringList args)
    {
        args.prepend("summary");
        args << "--server" << ServerOption(m_server.Address());
        return Run(args);
    }

    CTestServer m_server;
};

// The output's lines, without their trailing blanks.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Only text ending in '\n' counts as a line, so a last line with no newline is dropped. An
    // all-blank line becomes empty, because npos + 1 wraps to 0. For example, "ab  \nc" gives just
    // { "ab" }.
    for (size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start)) {
        std::string line = text.substr(start, end - start);
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST_F(SummaryCommandTest, PrintsTheReportOfThePageAsATable)
{
    Serve(FullSummaryPage("NYSE"));
    CRun run = Summary({ "nyse" });
    ASSERT_EQ(run.status, 0) << run.err;

    // One POST per run. Its path holds the exchange lowercased plus "t": "nyse" asks for
    // nyset.html, and "amex" asks for amext.html below.
    const std::vector<CSeenRequest> seen = m_server.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/cgi-bin/htx.exe/dbcfiles/nyset.html?source=core/dbc");
    EXPECT_NE(run.err.find("NYSE: Received"), std::string::npos) << run.err;

    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 43u) << run.out;
    EXPECT_EQ(lines[0].rfind("Ticker  Last", 0), 0u) << lines[0];
    EXPECT_NE(lines[1].find("NYSE ( As of "), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("Top 10 Volume"), std::string::npos);
    EXPECT_NE(lines[3].find("   Leaders"), std::string::npos);
    EXPECT_EQ(lines[5].rfind("VA  ", 0), 0u) << lines[5];
    EXPECT_NE(lines[5].find("+1 1/4"), std::string::npos) << lines[5];
    EXPECT_NE(lines[17].find("   Gainers"), std::string::npos);
    EXPECT_EQ(lines[42].rfind("LJ  ", 0), 0u) << lines[42];
}

TEST_F(SummaryCommandTest, JsonHoldsTheListsAndTheRows)
{
    Serve(SummaryPage(
        "NASDAQ", SummarySection("Top 10 NASDAQ Volume Leaders", RowTexts("V", 10)) +
                      SummarySection("Top 10 NASDAQ Percentage Gainers",
                                     { { "ABC", "12\xff", "+1/2", "+4%", "100" }, { "XYZ", "3", "0", "0%", "5" } }) +
                      SummarySection("Top 10 NASDAQ Percentage Losers", { { "DEF", "7", "-1", "-12%", "9" } })));
    CRun run = Summary({ "NASDAQ", "--json" });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"m_strLast\":\"12\\udcff\""), std::string::npos) << run.out;

    const QJsonObject summary = ParseJson(run.out);
    EXPECT_EQ(summary.value("exchange").toString(), "NASDAQ");
    EXPECT_EQ(summary.value("volume").toArray().size(), 10);
    const QJsonArray gainers = summary.value("gainers").toArray();
    ASSERT_EQ(gainers.size(), 2);
    EXPECT_EQ(gainers[0].toObject().value("m_strSymbol").toString(), "ABC");
    EXPECT_EQ(gainers[0].toObject().value("m_strChange").toString(), "+1/2");
    EXPECT_EQ(gainers[0].toObject().value("m_strPctChange").toString(), "+4%");
    EXPECT_EQ(gainers[0].toObject().value("m_strVolume").toString(), "100");
    // The image follows the change's sign: "+1/2" gives up, "0" gives unchanged and "-1" gives
    // down.
    EXPECT_EQ(gainers[0].toObject().value("image").toString(), "up");
    EXPECT_EQ(gainers[1].toObject().value("image").toString(), "unchanged");
    const QJsonArray losers = summary.value("losers").toArray();
    ASSERT_EQ(losers.size(), 1);
    EXPECT_EQ(losers[0].toObject().value("image").toString(), "down");

    const QJsonArray rows = summary.value("rows").toArray();
    // Twelve title rows plus 10 volume, 2 gainer and 1 loser rows. The first gainer row is still
    // index 18 because the volume list holds ten, as in the full page.
    ASSERT_EQ(rows.size(), 12 + 10 + 2 + 1);
    EXPECT_TRUE(rows[0].toArray()[2].toString().startsWith("NASDAQ ( As of "));
    EXPECT_EQ(rows[2].toArray()[2].toString(), "   Leaders   ");
    const QJsonArray gainerRow = rows[18].toArray();
    ASSERT_EQ(gainerRow.size(), 5);
    EXPECT_EQ(gainerRow[0].toString(), "ABC");
    EXPECT_EQ(gainerRow[4].toString(), "100");
    EXPECT_EQ(rows[rows.size() - 1].toArray()[0].toString(), "DEF");
}

TEST_F(SummaryCommandTest, PagesWithoutASummaryToReadExitWithOne)
{
    // Pages the command fetches but cannot read as a summary. Each must exit with 1, give its
    // reason on stderr and print nothing on stdout.
    const struct {
        const char* name;
        std::string page;
        const char* message;
    } cases[] = {
        { "no exchange", SummaryPage("at the close", SummarySection("Top 10 Volume Leaders", RowTexts("V", 10))),
          "names no exchange" },
        { "not a summary", "<HTML>NYSE quotes</HTML>", "is not a market summary page" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A server per case, so the handler's reference to c stays valid while that case runs.
        CTestServer server;
        server.Answer(
            [&c](const httplib::Request&, httplib::Response& response) { response.set_content(c.page, "text/html"); });
        server.Start();
        CRun run = Run({ "summary", "NYSE", "--json", "--server", ServerOption(server.Address()) });
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(SummaryCommandTest, ClosedPortFailsAtOnceWithTheReason)
{
    m_server.Start();
    // Starting and stopping leaves a real address that now refuses connections. Ending in under
    // the 20 second timeout shows the failure came from the refusal and not from waiting.
    m_server.Stop(); // nothing listens on its port any more
    const auto start = std::chrono::steady_clock::now();
    CRun run = Summary({ "amex", "--timeout", "20" });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(run.status, 1);
    // The message names the full URL tried, built from the server's address and the exchange's
    // page path.
    EXPECT_NE(run.err.find("tavrin-cli: no summary page arrived from http://" + m_server.Address().str() +
                           "/cgi-bin/htx.exe/dbcfiles/amext.html?source=core/dbc: "),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(SummaryCommandTest, SilentServerEndsAtTheTimeOut)
{
    CHangingServer silent;
    const auto start = std::chrono::steady_clock::now();
    // A timeout of half a second. The run must report it as "0.5 seconds" and end well within 10.
    CRun run = Run({ "summary", "NYSE", "--timeout", "0.5", "--server", ServerOption(silent.Address()) });
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no summary page arrived from http://" + silent.Address().str() +
                           "/cgi-bin/htx.exe/dbcfiles/nyset.html?source=core/dbc within 0.5 seconds"),
              std::string::npos)
        << run.err;
    EXPECT_LT(elapsed, std::chrono::seconds(10));
}

TEST_F(SummaryCommandTest, BadCommandLinesAreUsageErrors)
{
    // In order: no exchange, an unknown exchange, two exchanges, a zero timeout, a server entry
    // other than Server0, and an unknown option. Each must exit with 2 and print the usage, unlike
    // the fetch failures above, which exit with 1.
    for (const QStringList& args : std::vector<QStringList> { { "summary" },
                                                              { "summary", "LSE" },
                                                              { "summary", "NYSE", "AMEX" },
                                                              { "summary", "NYSE", "--timeout", "0" },
                                                              { "summary", "NYSE", "--server", "Server7=1.2.3.4" },
                                                              { "summary", "NYSE", "--csv" } }) {
        CRun run = Run(args);
        EXPECT_EQ(run.status, 2) << args.join(' ').toStdString();
        EXPECT_NE(run.err.find("usage: tavrin-cli summary EXCHANGE"), std::string::npos) << run.err;
    }
}

// The real tavrin-services on free ports: every list of its NYSE summary holds ten rows.
TEST(SummaryFromServices, NyseSummaryHoldsTenRowsInEachList)
{
    QProcess services;
    // Free ports, a fixed seed and a fixed clock. ReadServicesAnnouncement then fills addresses by
    // role, such as "market summary".
    services.start(TAVRIN_SERVICES, { "--base-port", "0", "--quiet", "--seed", "3", "--clock", "2026-12-15 11:05" });
    ASSERT_TRUE(services.waitForStarted(10000));
    std::map<std::string, std::string> addresses;
    ASSERT_TRUE(ReadServicesAnnouncement(services, addresses)) << "tavrin-services did not say it was ready";
    const QString summaryAddress = QString::fromStdString(addresses["market summary"]);
    // A missing role reads as an empty string from addresses[...], so this fails instead of
    // running the command against no server.
    ASSERT_FALSE(summaryAddress.isEmpty());

    QProcess cli;
    cli.start(TAVRIN_CLI, { "summary", "NYSE", "--json", "--server", "Server0=" + summaryAddress });
    ASSERT_TRUE(cli.waitForFinished(30000));
    const std::string out = cli.readAllStandardOutput().toStdString();
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    // The output was read before the services stop. The checks below use only out.
    services.terminate();
    EXPECT_TRUE(services.waitForFinished(10000));

    const QJsonObject summary = ParseJson(out);
    EXPECT_EQ(summary.value("exchange").toString(), "NYSE");
    for (const char* list : { "volume", "gainers", "losers" }) {
        const QJsonArray rows = summary.value(list).toArray();
        EXPECT_EQ(rows.size(), 10) << list;
        for (const QJsonValue& row : rows) {
            EXPECT_FALSE(row.toObject().value("m_strSymbol").toString().isEmpty()) << list;
            EXPECT_FALSE(row.toObject().value("m_strLast").toString().isEmpty()) << list;
            EXPECT_FALSE(row.toObject().value("m_strVolume").toString().isEmpty()) << list;
        }
    }
    // Twelve title rows plus three lists of ten, the same 42 rows the table test above counts.
    EXPECT_EQ(summary.value("rows").toArray().size(), 42);
}
