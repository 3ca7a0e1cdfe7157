// tavrin-cli charts against real HTTP servers on 127.0.0.1: hand-written test servers,
// and the real tavrin-services.

#include "tests/cli/CliFixture.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>

#include "tests/cli/ServicesProcess.h"
#include "tests/support/TestServer.h"

namespace {

// Image bytes of a given length, zero bytes included.
std::string Image(char seed, int length)
{
    // The bytes start with a GIF header, so a reader sees them as an image. The rest climb from
    // the seed in a cycle of 251, so different seeds give different bodies.
    std::string gif = "GIF89a";
    for (int i = 0; i < length; ++i)
        gif += static_cast<char>(seed + i % 251);
    return gif;
}

// Sorted lines let a test compare output whose line order the command does not fix.
std::vector<std::string> SortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

class ChartsCommandTest : public CliTest {
protected:
    // Each test gets an empty charts folder inside the fixture's directory, which the --dir option
    // then names.
    void SetUp() override { ASSERT_TRUE(QDir(m_dir.path()).mkdir("charts")); }

    // Points every chart server and both built-in hosts at one address.
    static QStringList Servers(const CString& address)
    {
        QStringList args;
        // Every entry gets its own --server option with the same address, so no fetch can reach
        // another host.
        for (const char* entry : { "Server1", "Server2", "Server3", "FundChartHost", "TechChartHost" })
            args << "--server" << QString::fromStdString(std::string(entry) + "=" + address.str());
        return args;
    }
    // The portfolio file always comes first, then the test's arguments, then the server options.
    CRun Charts(const QStringList& args, const QStringList& servers)
    {
        return Run(QStringList { "charts", Path("p.tvn") } + args + servers);
    }
    // Builds the path exactly as the command prints it, so the output can be compared as text.
    std::string ChartPath(const char* name) const { return Path("charts").toStdString() + "/" + name; }
    QString Charts() const { return Path("charts"); }
};

// Answers the chart paths of INDU, IBM and comparisons with images of their own, and
// technical chart queries with a page naming the symbol.
class CChartServer {
public:
    // The handler is installed before Start, so the first request is already answered.
    CChartServer()
    {
        m_server.Answer([this](const httplib::Request& request, httplib::Response& response) {
            // The technical chart query gets a page with a heading, a link and one image named
            // after the lowercase symbol. The command must rewrite that page and keep only the
            // image.
            if (request.path == "/cgi-bin/askcharts.pl") {
                const std::string symbol = request.get_param_value("symbol");
                std::string lower = symbol;
                for (char& ch : lower)
                    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                response.set_content("<HTML><H2>" + symbol + "</H2><A HREF=\"http://h/\">home</A><IMG SRC=\"http://h/" +
                                         lower + "_1.gif\"></HTML>",
                                     "text/html");
                return;
            }
            // Any other request is looked up by its exact target, and an unknown target is
            // answered with 404.
            const auto found = m_images.find(request.target);
            if (found == m_images.end()) {
                response.status = 404;
                return;
            }
            response.set_content(found->second, "image/gif");
        });
        m_server.Start();
    }
    CTestServer m_server;
    // Each path gets different bytes, so a test can tell which request a saved file came from. The
    // first body is large enough that it cannot arrive in a single small read.
    std::map<std::string, std::string> m_images = {
        { "/money/cgi-data/daily/mwnew.gif", Image(1, 70000) },
        { "/chart/x4_14-IBM-100D", Image(2, 500) },
        { "/chart/x4_14-(MSFT,IBM)-100D", Image(3, 800) },
    };
};

} // namespace

TEST_F(ChartsCommandTest, RefreshGraphsWritesEveryChartAndPrintsItsPath)
{
    CChartServer server;
    // INDU is fetched from a different path than the stock IBM, so both kinds of address are
    // covered.
    ASSERT_EQ(Run({ "new", Path("p.tvn"), "INDU", "IBM" }).status, 0);
    const CRun run = Charts({ "--dir", Charts() }, Servers(server.m_server.Address()));
    EXPECT_EQ(run.status, 0) << run.err;
    // One path is printed per chart written.
    EXPECT_EQ(SortedLines(run.out), (std::vector<std::string> { ChartPath("IBM.gif"), ChartPath("INDU.gif") }));
    EXPECT_EQ(Read(QString::fromStdString(ChartPath("INDU.gif"))), server.m_images["/money/cgi-data/daily/mwnew.gif"]);
    EXPECT_EQ(Read(QString::fromStdString(ChartPath("IBM.gif"))), server.m_images["/chart/x4_14-IBM-100D"]);
}

TEST_F(ChartsCommandTest, SymbolsActAsTheSelectedRowsInTheOrderGiven)
{
    CChartServer server;
    ASSERT_EQ(Run({ "new", Path("p.tvn"), "IBM", "INX", "MSFT" }).status, 0);
    const QStringList servers = Servers(server.m_server.Address());

    // Symbols match case-insensitively: "msft" selects MSFT. INX is left out of the comparison,
    // while MSFT and IBM keep the order given, both in the file name and in the request path.
    const CRun compared = Charts({ "msft", "INX", "IBM", "--compare", "--dir", Charts() }, servers);
    EXPECT_EQ(compared.status, 0) << compared.err;
    EXPECT_EQ(compared.out, ChartPath("MSFT+IBM.gif") + "\n");
    EXPECT_EQ(Read(QString::fromStdString(ChartPath("MSFT+IBM.gif"))), server.m_images["/chart/x4_14-(MSFT,IBM)-100D"]);

    const CRun technical = Charts({ "IBM", "--technical", "--dir", Charts() }, servers);
    EXPECT_EQ(technical.status, 0) << technical.err;
    // A technical page is named after the lowercase symbol and saved as HTML.
    EXPECT_EQ(technical.out, ChartPath("ibm_STO.HTML") + "\n");
    // Of the server's page, only the image is kept, inside a centred wrapper. The heading and the
    // link are dropped.
    EXPECT_EQ(Read(QString::fromStdString(ChartPath("ibm_STO.HTML"))),
              "<HTML><CENTER><IMG BORDER=\"0\"  SRC=\"http://h/ibm_1.gif\"><BR></CENTER></HTML>");
    // Progress goes to the error stream, so the standard output holds only the saved paths.
    EXPECT_NE(technical.err.find("Saving Graph to " + ChartPath("ibm_STO.HTML")), std::string::npos) << technical.err;

    const CRun single = Charts({ "IBM", "--dir", Charts() }, servers);
    EXPECT_EQ(single.status, 0) << single.err;
    EXPECT_EQ(single.out, ChartPath("IBM.gif") + "\n");
    // The three runs wrote three distinct files and nothing else.
    EXPECT_EQ(QDir(Charts()).entryList(QDir::Files).size(), 3);
}

TEST_F(ChartsCommandTest, MissingChartFolderNamesEveryChartAndIsNotCreated)
{
    CChartServer server;
    ASSERT_EQ(Run({ "new", Path("p.tvn"), "INDU", "IBM" }).status, 0);
    const QString absent = Path("absent");
    const QStringList servers = Servers(server.m_server.Address());
    // Both the image path and the technical page path are tried against the same absent folder.
    for (const bool technical : { false, true }) {
        QStringList args { "--dir", absent };
        if (technical)
            args << "--technical";
        const CRun run = Charts(args, servers);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        // Every chart is named in its own "Cannot write" line, so the run goes on after the first
        // failure.
        for (const char* name : technical ? std::vector<const char*> { "/indu_STO.HTML", "/ibm_STO.HTML" }
                                          : std::vector<const char*> { "/INDU.gif", "/IBM.gif" })
            EXPECT_NE(run.err.find("Cannot write " + absent.toStdString() + name), std::string::npos) << run.err;
    }
    // The folder is never created as a side effect.
    EXPECT_FALSE(QFile::exists(absent));
}

TEST_F(ChartsCommandTest, FailedFetchLeavesTheFileAndExitsWithOne)
{
    // Starting and then stopping a server leaves an address on which no one listens, so the fetch
    // fails to connect.
    CTestServer closed;
    closed.Start();
    const CString address = closed.Address();
    closed.Stop();
    ASSERT_EQ(Run({ "new", Path("p.tvn"), "IBM" }).status, 0);
    Write("charts/IBM.gif", "old chart");
    const CRun run = Charts({ "--dir", Charts() }, Servers(address));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    // A failure line carries the symbol and the chart step after the program prefix.
    EXPECT_NE(run.err.find("tavrin-cli: IBM:CHART: "), std::string::npos) << run.err;
    // The earlier file is kept as it was.
    EXPECT_EQ(Read(Path("charts/IBM.gif")), "old chart");
}

// What a chart server may answer instead of a chart: each is a failed fetch that says
// why and leaves the chart in the folder byte for byte. A first server that does not
// know the symbol still sends the fetch to the second.
TEST_F(ChartsCommandTest, AnswersThatAreNoChartFailAndLeaveTheOldChart)
{
    // The old chart is not text, so the byte-for-byte check covers content that a text-mode path
    // could alter.
    const std::string oldChart = Image(9, 40); // NUL bytes included
    const std::string secondChart = Image(4, 60);
    const struct {
        const char* name;
        int status;
        const char* body;
        const char* type;
        const char* why; // empty: the second server's chart is saved
    } cases[] = {
        { "NotFound", 404, "", "text/plain", "the server answered with status 404" },
        { "ServerError", 500, "Internal error\n", "text/plain",
          "the server answered with status 500: \"Internal error\"" },
        { "EmptyBody", 200, "", "image/gif", "the answer was empty" },
        { "HtmlWhereAGifIsAsked", 200, "<HTML><BODY>Down for maintenance</BODY></HTML>", "text/html",
          "the answer is not an image: \"<HTML><BODY>Down for maintenance</BODY></HTML>\"" },
        { "UnknownToTheFirstServer", 404, "Symbol not found in company table.", "text/plain", "" },
    };
    // The portfolio holds IBM alone, so each run makes exactly one fetch.
    ASSERT_EQ(Run({ "new", Path("p.tvn"), "IBM" }).status, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestServer first;
        // The first server gives every request the same answer, whatever was asked.
        first.Answer([&c](const httplib::Request&, httplib::Response& response) {
            response.status = c.status;
            response.set_content(c.body, c.type);
        });
        first.Start();
        CTestServer second;
        second.Answer([&secondChart](const httplib::Request&, httplib::Response& response) {
            response.set_content(secondChart, "image/gif");
        });
        second.Start();
        Write("charts/IBM.gif", oldChart);

        // IBM's fetch goes to the first server through Server2 and to the second through Server3.
        const CRun run =
            Charts({ "--dir", Charts() }, { "--server", "Server2=" + QString::fromStdString(first.Address().str()),
                                            "--server", "Server3=" + QString::fromStdString(second.Address().str()) });
        // A non-empty reason marks a case that must fail.
        if (*c.why) {
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_TRUE(run.out.empty()) << run.out;
            EXPECT_NE(
                run.err.find("tavrin-cli: IBM:CHART: Chart not saved to " + ChartPath("IBM.gif") + ": " + c.why + "\n"),
                std::string::npos)
                << run.err;
            EXPECT_EQ(Read(QString::fromStdString(ChartPath("IBM.gif"))), oldChart);
            // For these answers the second server is never asked.
            EXPECT_EQ(second.RequestCount(), 0u);
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, ChartPath("IBM.gif") + "\n");
            EXPECT_EQ(Read(QString::fromStdString(ChartPath("IBM.gif"))), secondChart);
        }
        // Only the chart's own name is left in the folder, so any file written on the way is
        // removed or renamed into place.
        EXPECT_EQ(QDir(Charts()).entryList(QDir::Files), QStringList { "IBM.gif" }) << "no temporary file left";
    }
}

// A server that drops connections, cuts bodies and sends empty ones: no chart is
// touched, and the command fails.
TEST_F(ChartsCommandTest, FailingServicesLeaveEveryChartAsItWas)
{
    // A fail rate of 1 makes every answer fail in one of the ways named above, and Ready waits for
    // the services to accept requests.
    CServicesProcess services({ "--fail-rate", "1" });
    ASSERT_TRUE(services.Ready());
    CTavrinDoc doc;
    // An index and a fund are included, so every kind of chart request meets a failing answer.
    for (const char* symbol : { "INDU", "IBM", "FMAGX", "MSFT", "GE", "KO" })
        doc.m_arrTickers.push_back(std::make_unique<CStkTicker>(symbol));
    doc.m_arrTickers[0]->m_bIndex = TRUE;
    doc.m_arrTickers[2]->m_bMutualFund = TRUE;
    Save("p.tvn", doc);
    std::map<std::string, std::string> before;
    for (const auto& ticker : doc.m_arrTickers) {
        const std::string name = ticker->m_strSymbol.str() + ".gif";
        // Each chart gets distinct contents, seeded by the first letter of its name, so a swap
        // between files would show.
        before[name] = Image(static_cast<char>(name[0]), 100);
        Write(("charts/" + name).c_str(), before[name]);
    }

    // The long timeout keeps a slow failing answer from being mistaken for a timeout.
    const CRun run = Charts({ "--dir", Charts(), "--timeout", "60" }, services.Servers());
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(Read(QString::fromStdString(ChartPath(name.c_str()))), bytes) << name;
    // No extra file was left beside the charts.
    EXPECT_EQ(QDir(Charts()).entryList(QDir::Files).size(), static_cast<qsizetype>(before.size()));
}

// A link planted in the chart folder under a chart's or a page's name is replaced by
// the new file, never followed: what it points to keeps its bytes.
TEST_F(ChartsCommandTest, LinksInTheChartFolderAreReplacedNeverFollowed)
{
    namespace fs = std::filesystem;
    CChartServer server;
    ASSERT_EQ(Run({ "new", Path("p.tvn"), "IBM" }).status, 0);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("elsewhere"));
    const std::string imageTarget = Path("elsewhere").toStdString() + "/precious";
    const std::string pageTarget = Path("elsewhere").toStdString() + "/page-target";
    Write("elsewhere/precious", "precious bytes\n");
    // Each link shares its name with a file the command will write, one pointing at an existing
    // file and one at no file.
    fs::create_symlink(imageTarget, ChartPath("IBM.gif"));
    fs::create_symlink(pageTarget, ChartPath("ibm_STO.HTML")); // points at no file yet

    const QStringList servers = Servers(server.m_server.Address());
    const CRun price = Charts({ "--dir", Charts() }, servers);
    EXPECT_EQ(price.status, 0) << price.err;
    const CRun technical = Charts({ "--technical", "--dir", Charts() }, servers);
    EXPECT_EQ(technical.status, 0) << technical.err;

    EXPECT_EQ(Read(QString::fromStdString(imageTarget)), "precious bytes\n");
    // The page's link target still does not exist, so the write did not go through the link.
    EXPECT_FALSE(fs::exists(fs::symlink_status(pageTarget)));
    for (const char* name : { "IBM.gif", "ibm_STO.HTML" })
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(ChartPath(name)))) << name;
    EXPECT_EQ(Read(QString::fromStdString(ChartPath("IBM.gif"))), server.m_images["/chart/x4_14-IBM-100D"]);
    EXPECT_EQ(Read(QString::fromStdString(ChartPath("ibm_STO.HTML"))),
              "<HTML><CENTER><IMG BORDER=\"0\"  SRC=\"http://h/ibm_1.gif\"><BR></CENTER></HTML>");
}

namespace {

// The addresses the images of a saved technical chart page refer to.
std::vector<std::string> ImageAddresses(const std::string& page)
{
    // Each address is the text between SRC=" and the next quote. The search resumes after the
    // prefix, so each image is taken once.
    std::vector<std::string> addresses;
    const std::string source = "SRC=\"";
    for (size_t at = page.find(source); at != std::string::npos; at = page.find(source, at)) {
        at += source.size();
        addresses.push_back(page.substr(at, page.find('"', at) - at));
    }
    return addresses;
}

std::string Fetch(const std::string& url)
{
    const size_t path = url.find('/', std::string("http://").size());
    httplib::Client client(url.substr(0, path));
    // URL encoding is off, so the path is sent exactly as the page wrote it.
    client.set_url_encode(false);
    const auto result = client.Get(url.substr(path));
    // Any failed request or status other than 200 returns empty text, which then fails the GIF
    // check.
    return result && result->status == 200 ? result->body : std::string();
}

} // namespace

TEST_F(ChartsCommandTest, RealServicesGiveGifChartsAndTechnicalPagesWhoseImagesTheyServe)
{
    // Started without options, the services answer normally.
    CServicesProcess services;
    ASSERT_TRUE(services.Ready());
    {
        CTavrinDoc doc;
        for (const char* symbol : { "INDU", "IBM", "FMAGX", "MSFT" })
            doc.m_arrTickers.push_back(std::make_unique<CStkTicker>(symbol));
        doc.m_arrTickers[0]->m_bIndex = TRUE;
        doc.m_arrTickers[2]->m_bMutualFund = TRUE;
        // The document is saved inside its own scope, so it is gone before the command runs.
        ASSERT_TRUE(doc.OnSaveDocument(Path("p.tvn").toStdString()));
    }

    const CRun refreshed = Charts({ "--dir", Charts() }, services.Servers());
    ASSERT_EQ(refreshed.status, 0) << refreshed.err;
    const CRun compared = Charts({ "IBM", "MSFT", "--compare", "--dir", Charts() }, services.Servers());
    ASSERT_EQ(compared.status, 0) << compared.err;
    // Every chart, including the comparison named after IBM and MSFT, begins with the GIF
    // signature.
    for (const char* name : { "INDU.gif", "IBM.gif", "FMAGX.gif", "MSFT.gif", "IBM+MSFT.gif" })
        EXPECT_EQ(Read(QString::fromStdString(ChartPath(name))).substr(0, 4), "GIF8") << name;

    const CRun technical = Charts({ "IBM", "MSFT", "--technical", "--dir", Charts() }, services.Servers());
    ASSERT_EQ(technical.status, 0) << technical.err;
    EXPECT_EQ(SortedLines(technical.out),
              (std::vector<std::string> { ChartPath("ibm_STO.HTML"), ChartPath("msft_STO.HTML") }));
    for (const char* name : { "ibm_STO.HTML", "msft_STO.HTML" }) {
        const std::string page = Read(QString::fromStdString(ChartPath(name)));
        // The saved page refers to images on the local services, not to the host the page came
        // from.
        EXPECT_EQ(page.rfind("<HTML><CENTER><IMG BORDER=\"0\" SRC=\"http://127.0.0.1:", 0), 0u) << page;
        const auto addresses = ImageAddresses(page);
        // Three images per page, each fetched from the services that served the page, prove the
        // page's addresses still work.
        EXPECT_EQ(addresses.size(), 3u) << page;
        for (const std::string& address : addresses)
            EXPECT_EQ(Fetch(address).substr(0, 4), "GIF8") << address;
    }
}
