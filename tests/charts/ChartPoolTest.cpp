// The chart commands through a running pool against real HTTP servers on loopback:
// images saved byte for byte under their tags' names, the second URL of a stock chart,
// a failed fetch, and technical chart pages written from the page replies.

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <cctype>

#include "charts/ChartCommands.h"
#include "charts/SaveTechChartPage.h"
#include "platform/FileIO.h"
#include "tests/quotes/PoolFixture.h"

namespace {

// Image bytes of a given length: zero bytes included, longer than 65535 by default.
std::string Image(char seed, int length = 70000)
{
    // Each image starts with the six-byte GIF header and then holds `length` more bytes, so the
    // default image is 70006 bytes long, more than fits in 16 bits.
    std::string gif = "GIF89a";
    // The byte values run from seed to seed + 250 and then repeat. Sums of 256 or more wrap in the
    // char cast: with seed 7, i = 249 gives 7 + 249 = 256, which becomes a zero byte, while seed 1
    // only gives the values 1 to 251.
    for (int i = 0; i < length; ++i)
        gif += static_cast<char>(seed + i % 251);
    return gif;
}

// Writes technical chart pages as the view does.
class CTechPageWriter : public CRecordingObserver {
public:
    // Keeps only a reference to the document, so the writer must not outlive the fixture that owns
    // m_doc.
    explicit CTechPageWriter(CTavrinDoc& doc)
        : m_doc(doc)
    {
    }
    void OnTechChartPage(const CString& symbol, const CString& page) override
    {
        // Every page reply goes straight to SaveTechChartPage with the document's typed-symbol
        // lookup, and each result is kept so a test can count the pages the feed delivered.
        m_results.push_back(SaveTechChartPage(m_doc, symbol, page,
                                              [this](const CString& text) { return m_doc.FindTypedTicker(text); }));
    }
    // In these tests each finished image fetch ends up here. Two charts give two notes, and a note
    // carries the saved file's path in m_strChartFile.
    void OnEmptyReply(const CReplyNote& note) override { m_notes.push_back(note); }

    CTavrinDoc& m_doc;
    std::vector<CTechPageResult> m_results;
    std::vector<CReplyNote> m_notes;
};

// Drives the chart commands through the pool fixture's feed against m_server. Each test must
// create workers before queuing and drain before it shuts the feed down and reads files.
class ChartPoolTest : public PoolFixture {
protected:
    void SetUp() override
    {
        PoolFixture::SetUp();
        // The observer is hooked up in SetUp, before any test creates workers, so no reply can
        // arrive without the writer seeing it.
        m_feed->SetObserver(&m_writer);
        // Chart files land in the fixture's temporary folder, which Saved and the folder listings
        // read back.
        m_doc.m_strChartDir = CString(m_dir.path().toStdString());
    }
    // Points servers 1 to 3 at the test server and starts it.
    void StartChartServer()
    {
        StartServer();
        // Server 2 serves the first stock chart URL and server 3 the second. Tests that need the
        // second URL to reach another server overwrite entry 3 after this call.
        m_doc.m_strServerAddr[2] = m_server.Address();
        m_doc.m_strServerAddr[3] = m_server.Address();
    }
    CStkTicker* AddIndex(const char* symbol)
    {
        // Marking the row as an index sends its chart to an index image path instead of the stock
        // chart path.
        CStkTicker* ticker = Add(symbol);
        ticker->m_bIndex = TRUE;
        return ticker;
    }
    std::string Saved(const char* name) const
    {
        std::string bytes;
        CString error;
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a void function. A
        // failed read returns an empty string, so the caller's comparison fails as well.
        EXPECT_TRUE(ReadWholeFile(m_dir.filePath(name).toStdString(), bytes, error)) << name << ": " << error.str();
        return bytes;
    }
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> targets;
        for (const CSeenRequest& seen : m_server.Seen())
            targets.push_back(seen.target);
        // Sorted, so the check does not depend on the order in which workers sent the requests.
        std::sort(targets.begin(), targets.end());
        return targets;
    }

    CTechPageWriter m_writer { m_doc };
    CChartCommands m_charts { m_doc, *m_feed };
};

TEST_F(ChartPoolTest, RefreshGraphsWritesIndexAndStockChartsByteForByte)
{
    const std::string indu = Image(1);
    const std::string ibm = Image(2, 100);
    m_server.Answer([&](const httplib::Request& request, httplib::Response& response) {
        // Only the index image path gets the 70000-byte image and every other request gets the
        // 100-byte one, so a swapped or truncated file shows up.
        response.set_content(request.target == "/money/cgi-data/daily/mwnew.gif" ? indu : ibm, "image/gif");
    });
    StartChartServer();
    AddIndex("INDU");
    Add("IBM");
    m_feed->CreateWorkers(1);
    // RefreshGraphs returns the number of requests it queued: one for the index and one for the
    // stock.
    EXPECT_EQ(m_charts.RefreshGraphs(), 2);
    ASSERT_TRUE(Drain());
    m_feed->Shutdown();

    EXPECT_EQ(Saved("INDU.gif"), indu);
    EXPECT_EQ(Saved("IBM.gif"), ibm);
    EXPECT_EQ(Targets(), (std::vector<std::string> { "/chart/x4_14-IBM-100D", "/money/cgi-data/daily/mwnew.gif" }));
    EXPECT_EQ(m_feed->m_nFailed, 0);
    EXPECT_EQ(m_writer.m_notes.size(), 2u);
    // Nothing is added to m_boxes when no fetch fails, unlike the failed-fetch test below.
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ChartPoolTest, UnknownToTheFirstServerTheSecondUrlsImageIsSavedUnderTheSameName)
{
    const std::string gif = Image(7);
    CTestServer second;
    second.Answer(
        [&gif](const httplib::Request&, httplib::Response& response) { response.set_content(gif, "image/gif"); });
    second.Start();
    m_server.Answer([](const httplib::Request&, httplib::Response& response) {
        // The first server answers with status 200 and an HTML page saying the symbol is unknown;
        // this answer alone must trigger the second URL.
        response.set_content("<HTML>Symbol IBM not found in company table.</HTML>", "text/html");
    });
    StartChartServer();
    // Set after StartChartServer, which would otherwise point server 3 back at m_server.
    m_doc.m_strServerAddr[3] = second.Address();
    Add("IBM");
    m_feed->CreateWorkers(1);
    m_charts.GetChart({ m_doc.m_arrTickers[0].get() });
    ASSERT_TRUE(Drain());
    m_feed->Shutdown();

    EXPECT_EQ(Saved("IBM.gif"), gif);
    EXPECT_EQ(Targets(), std::vector<std::string> { "/chart/x4_14-IBM-100D" });
    ASSERT_EQ(second.Seen().size(), 1u);
    EXPECT_EQ(second.Seen()[0].target, "/sm/pg/I/IBM.gif");
    // The HTML reply from the first server is never saved; the only file is the image from the
    // second server.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList { "IBM.gif" });
}

// The first stock chart server answers a symbol it does not know with an error status
// and its text; that text, not the status, sends the fetch to the second server.
TEST_F(ChartPoolTest, UnknownSymbolAnsweredWithAnErrorStatusStillTriesTheSecondUrl)
{
    const std::string gif = Image(8, 300);
    CTestServer second;
    second.Answer(
        [&gif](const httplib::Request&, httplib::Response& response) { response.set_content(gif, "image/gif"); });
    second.Start();
    m_server.Answer([](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("Symbol not found in company table.\n", "text/plain");
    });
    StartChartServer();
    m_doc.m_strServerAddr[3] = second.Address();
    Add("IBM");
    m_feed->CreateWorkers(1);
    m_charts.GetChart({ m_doc.m_arrTickers[0].get() });
    ASSERT_TRUE(Drain());
    m_feed->Shutdown();

    EXPECT_EQ(Saved("IBM.gif"), gif);
    // No failure is counted, because the second URL succeeded even though the first answered 404.
    EXPECT_EQ(m_feed->m_nFailed, 0);
    ASSERT_EQ(m_writer.m_notes.size(), 1u);
    EXPECT_EQ(m_writer.m_notes[0].m_strChartFile, CString(m_dir.filePath("IBM.gif").toStdString()));
}

TEST_F(ChartPoolTest, FailedFetchLeavesTheOldFileAndAnswersEveryRequest)
{
    CTestServer closed;
    // Starting and then stopping a server yields a loopback address where every connection is
    // refused.
    closed.Start();
    const CString address = closed.Address();
    closed.Stop(); // nothing listens there any more
    for (int server = 1; server <= 3; ++server)
        m_doc.m_strServerAddr[server] = address;
    {
        CString error;
        // An earlier chart is already on disk, so the test can check that a failed fetch leaves it
        // alone.
        ASSERT_TRUE(WriteFileAtomically(m_dir.filePath("IBM.gif").toStdString(), "old chart", error));
    }
    AddIndex("INDU");
    Add("IBM");
    m_feed->CreateWorkers(1);
    // Requests are still queued for both records even though every server is unreachable.
    EXPECT_EQ(m_charts.RefreshGraphs(), 2);
    ASSERT_TRUE(Drain());
    m_feed->Shutdown();

    // Both requests failed, yet each one was answered, so nothing is left outstanding.
    EXPECT_EQ(m_feed->m_nOutstanding, 0);
    EXPECT_EQ(m_feed->m_nFailed, 2);
    EXPECT_EQ(Replies(), 2);
    EXPECT_FALSE(m_boxes.empty()) << "the failure is reported";
    EXPECT_EQ(Saved("IBM.gif"), "old chart");
    // No new file and no temporary file is left beside the old chart.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList { "IBM.gif" });
}

TEST_F(ChartPoolTest, TechnicalChartPagesAreWrittenFromThePageReplies)
{
    m_server.Answer([](const httplib::Request& request, httplib::Response& response) {
        const std::string symbol = request.get_param_value("symbol");
        std::string lower = symbol;
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // The page names the symbol and then gives an image address in lower case, which is the
        // shape BuildTechChartPage reads.
        response.set_content("<HTML><H2>" + symbol + "</H2><IMG SRC=\"http://h/" + lower + "_1.gif\"></HTML>",
                             "text/html");
    });
    StartChartServer();
    // Overridden after the server starts, because its address is only known then.
    SetRunOverride("TechChartHost", m_server.Address());
    Add("IBM");
    // Indicator -1 means no technical chart, so T is skipped by GetAllTechCharts.
    Add("T")->m_techChart.Edit().m_nIndicator = -1;
    Add("MSFT")->m_techChart.Edit().m_nIndicator = 4;
    m_feed->CreateWorkers(1);
    EXPECT_EQ(m_charts.GetAllTechCharts(), 2);
    ASSERT_TRUE(Drain());
    m_feed->Shutdown();

    // IBM keeps its default indicator, whose file suffix is STO; MSFT's indicator 4 gives MACD.
    EXPECT_EQ(Saved("ibm_STO.HTML"), "<HTML><CENTER><IMG BORDER=\"0\" SRC=\"http://h/ibm_1.gif\"><BR></CENTER></HTML>");
    EXPECT_EQ(Saved("msft_MACD.HTML"),
              "<HTML><CENTER><IMG BORDER=\"0\" SRC=\"http://h/msft_1.gif\"><BR></CENTER></HTML>");
    EXPECT_EQ(m_writer.m_results.size(), 2u);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(m_server.RequestCount(), 2u) << "T has no indicator: no request";
}

} // namespace
