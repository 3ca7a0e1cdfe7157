// CIAccess against real HTTP servers on loopback: what goes on the wire, the pieces
// a page is read in, images, proxies, and the progress texts.

#include <gtest/gtest.h>

#include <mutex>

#include "tests/support/TestServer.h"
#include "platform/MessageBox.h"
#include "platform/StatusText.h"
#include "quotes/IAccess.h"

namespace {

// Each test runs CIAccess against a CTestServer on loopback and records every status text and
// every message box text shown.
class AccessTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The sink and StatusTexts both take m_lock, so the list is never read while it is being
        // appended to.
        SetStatusTextSink([this](const CString& text) {
            std::lock_guard lock(m_lock);
            m_status.push_back(text.str());
        });
    }
    // The sink is global, and clearing it stops later texts from reaching this fixture once it is
    // destroyed.
    void TearDown() override { SetStatusTextSink({}); }

    // Serves body to every request and fetches url (a path on the server) as a page.
    BOOL Fetch(const std::string& path, const std::string& tag = "T")
    {
        // The server starts on the first fetch, after the test has given it its answer.
        if (!m_server.Server().is_running())
            m_server.Start();
        // m_proxy stays empty unless a test sets it, and each fetch opens the session with it.
        EXPECT_TRUE(m_access.OpenSession(m_proxy));
        if (!m_access.PrepareRequest("http://" + m_server.Address() + path, tag, 1) || !m_access.OpenConnection())
            return FALSE;
        // The connection is closed whatever the read gave, and the read's result is returned.
        const BOOL read = m_access.ReadPage();
        m_access.CloseConnection();
        return read;
    }
    std::vector<std::string> StatusTexts(const std::string& containing)
    {
        std::lock_guard lock(m_lock);
        std::vector<std::string> found;
        for (const std::string& text : m_status)
            if (text.find(containing) != std::string::npos)
                found.push_back(text);
        return found;
    }

    CTestServer m_server;
    CIAccess m_access;
    CString m_proxy;
    std::mutex m_lock;
    std::vector<std::string> m_status;
    std::vector<CString> m_boxes;
    // m_boxes is declared before m_scope and is built first, so the handler can use it for the
    // whole life of the fixture.
    CMessageBoxScope m_scope { [this](const CString& text, unsigned) {
        m_boxes.push_back(text);
        return IDOK;
    } };
};

TEST_F(AccessTest, PageIsAPostWithEmptyBodyAgentAndPathAsBuilt)
{
    m_server.Answer(
        [](const httplib::Request&, httplib::Response& response) { response.set_content("page", "text/html"); });
    // Of the characters in this query, only the space is sent encoded, as %20, as the target check
    // below shows.
    ASSERT_TRUE(Fetch("/money/quote/qc?symbols=$INDU+BRK A+X,Y=(1)"));
    EXPECT_EQ(m_access.GetPageText(), "page");
    const auto seen = m_server.Seen();
    ASSERT_EQ(seen.size(), 1u);
    // A page is asked for with POST and an empty body, so its Content-Length is 0.
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/money/quote/qc?symbols=$INDU+BRK%20A+X,Y=(1)");
    EXPECT_EQ(seen[0].body, "");
    EXPECT_EQ(seen[0].contentLength, "0");
    EXPECT_EQ(seen[0].userAgent, "MOZILLA/2.0");
    EXPECT_EQ(seen[0].cacheControl, "no-cache");
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(AccessTest, ProgressTextsNameTheTagAndCountPieces)
{
    // Progress is reported per piece of 1023 bytes with the running total: 1023 bytes give one
    // text, 1024 give a second one at 1024, and 10 give one.
    const struct {
        size_t length;
        std::vector<std::string> counts;
    } cases[] = {
        { 1023, { "(1)+(2): Received 1023 bytes" } },
        { 1024, { "(1)+(2): Received 1023 bytes", "(1)+(2): Received 1024 bytes" } },
        { 10, { "(1)+(2): Received 10 bytes" } },
    };
    for (const auto& c : cases) {
        m_server.Stop();
        // Each case gets its own server and so its own connection.
        CTestServer server;
        server.Answer([&c](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(c.length, 'x'), "text/html");
        });
        server.Start();
        {
            std::lock_guard lock(m_lock);
            m_status.clear();
        }
        ASSERT_TRUE(m_access.OpenSession(""));
        // The texts are prefixed with the symbols from the query, (1)+(2), not with the tag given
        // here.
        ASSERT_TRUE(m_access.PrepareRequest("http://" + server.Address() + "/q?symbols=(1)+(2)", "ignored", 1));
        ASSERT_TRUE(m_access.OpenConnection());
        ASSERT_TRUE(m_access.ReadPage());
        m_access.CloseConnection();
        m_access.CloseSession(); // lets the server stop without waiting on the connection
        EXPECT_EQ(StatusTexts("Received "), c.counts) << c.length;
        EXPECT_EQ(m_access.GetByteCount(), static_cast<int>(c.length));
    }
    // The texts were cleared at the start of each case, so one of each remains here, from the last
    // case.
    EXPECT_EQ(StatusTexts("Opening"), std::vector<std::string> { "(1)+(2): Opening a connection ..." });
    // No proxy of its own: none is named.
    EXPECT_EQ(StatusTexts("Waiting"), std::vector<std::string> { "(1)+(2): Waiting for response." });
    EXPECT_EQ(StatusTexts("Receiving"), std::vector<std::string> { "(1)+(2): Receiving data..." });
    EXPECT_EQ(StatusTexts("Closing"), std::vector<std::string> { "(1)+(2): Closing a connection." });
}

TEST_F(AccessTest, EachPieceOfAPageIsTextUpToItsFirstNul)
{
    // The first piece is ab, a NUL and 1020 c's, 1023 bytes; the second begins at de. Each piece
    // counts only up to its first NUL, giving ab plus de, abde, while the byte count still covers
    // every byte.
    std::string body = "ab";
    body += '\0';
    body += std::string(1020, 'c'); // the first piece ends here
    body += "de";
    body += '\0';
    body += "fg";
    m_server.Answer([&body](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, "application/octet-stream");
    });
    ASSERT_TRUE(Fetch("/q"));
    EXPECT_EQ(m_access.GetPageText(), "abde");
    EXPECT_EQ(m_access.GetByteCount(), static_cast<int>(body.size()));
}

TEST_F(AccessTest, EmptyBodyFailsWithoutMessage)
{
    // A 200 answer with no content makes the fetch fail, shows no box and keeps no buffer.
    m_server.Answer([](const httplib::Request&, httplib::Response& response) { response.status = 200; });
    EXPECT_FALSE(Fetch("/q"));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(m_access.GetBuffer(), nullptr);
}

TEST_F(AccessTest, ImageIsFetchedByUrlAndKeptWhole)
{
    // Since 7 is odd, i * 7 runs through all 256 byte values, NUL included, so a cut at any NUL
    // would show in the comparison.
    std::string image(100000, '\0');
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i * 7);
    m_server.Answer(
        [&image](const httplib::Request&, httplib::Response& response) { response.set_content(image, "image/gif"); });
    // This fetch, with a chart path and tag, is sent as a GET, is kept byte for byte, gives no
    // Opening text, and its progress texts name the tag.
    ASSERT_TRUE(Fetch("/chart/x4_14-IBM", "IBM:CHART"));
    ASSERT_EQ(m_access.GetByteCount(), static_cast<int>(image.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_access.GetBuffer()), image.size()), image);
    EXPECT_EQ(m_server.Seen()[0].method, "GET");
    EXPECT_EQ(StatusTexts("Received ").back(), "IBM:CHART: Received 100000 bytes");
    EXPECT_TRUE(StatusTexts("Opening").empty());
}

TEST_F(AccessTest, AnswersStatusIsKeptAndAnErrorPageIsStillAPage)
{
    m_server.Answer([](const httplib::Request& request, httplib::Response& response) {
        // A 404 answer with a body is still read as a page; only the status code tells it apart.
        response.status = request.path == "/missing" ? 404 : 200;
        response.set_content("<HTML>page</HTML>", "text/html");
    });
    ASSERT_TRUE(Fetch("/missing"));
    EXPECT_EQ(m_access.GetStatusCode(), 404);
    EXPECT_EQ(m_access.GetPageText(), "<HTML>page</HTML>");
    // The second fetch replaces the kept status code with the new answer's 200.
    ASSERT_TRUE(Fetch("/chart/x4_14-IBM", "IBM:CHART"));
    EXPECT_EQ(m_access.GetStatusCode(), 200);
}

TEST_F(AccessTest, ProxyGetsTheWholeUrlAndIsNamedInTheText)
{
    CTestServer proxy;
    proxy.Answer(
        [](const httplib::Request&, httplib::Response& response) { response.set_content("via proxy", "text/html"); });
    proxy.Start();
    // The proxy is given as host and port only, and the request then goes to it with the whole URL
    // as its target.
    m_proxy = proxy.Address();
    m_server.Answer(
        [](const httplib::Request&, httplib::Response& response) { response.set_content("direct", "text/html"); });
    ASSERT_TRUE(Fetch("/money/quote/qc?symbols=IBM"));
    EXPECT_EQ(m_access.GetPageText(), "via proxy");
    EXPECT_TRUE(m_server.Seen().empty());
    ASSERT_EQ(proxy.Seen().size(), 1u);
    EXPECT_EQ(proxy.Seen()[0].target, "http://" + m_server.Address().str() + "/money/quote/qc?symbols=IBM");
    EXPECT_EQ(StatusTexts("Waiting"),
              std::vector<std::string> { "IBM: Waiting for response. Using proxy " + proxy.Address().str() });
    // Closing the session lets the local proxy server stop without waiting on the connection.
    m_access.CloseSession();
}

TEST_F(AccessTest, EnvironmentProxyIsNeverUsedForLoopback)
{
    CTestServer proxy;
    proxy.Answer(
        [](const httplib::Request&, httplib::Response& response) { response.set_content("via proxy", "text/html"); });
    proxy.Start();
    // http_proxy points at a live server that answers differently, so the page text shows which
    // way the request went.
    const std::string url = "http://" + proxy.Address().str();
    ::setenv("http_proxy", url.c_str(), 1);
    m_server.Answer(
        [](const httplib::Request&, httplib::Response& response) { response.set_content("direct", "text/html"); });
    // The result is kept and the variable removed before any assertion, so a failing check cannot
    // leave it set for later tests.
    const BOOL fetched = Fetch("/q");
    ::unsetenv("http_proxy");
    ASSERT_TRUE(fetched);
    EXPECT_EQ(m_access.GetPageText(), "direct");
    EXPECT_TRUE(proxy.Seen().empty());
    m_access.CloseSession();
}

TEST_F(AccessTest, NotAnHttpUrlFetchesNothing)
{
    ASSERT_TRUE(m_access.OpenSession(""));
    // A URL that is not http is refused before any connection is made.
    EXPECT_FALSE(m_access.PrepareRequest("ftp://127.0.0.1/x", "T", 1));
    CIAccess noSession;
    // Without OpenSession, opening a connection fails.
    EXPECT_FALSE(noSession.OpenConnection());
}

} // namespace
