// The quote feed without workers: building requests, counting and dispatching
// replies, applying quotes; and the small pieces around it (tags, URLs, chart file
// names, server addresses, the semaphore).

#include <gtest/gtest.h>

#include "tests/quotes/FeedFixture.h"
#include "platform/Clock.h"
#include "quotes/ChartAnswer.h"
#include "quotes/ChartFile.h"
#include "quotes/HttpUrl.h"
#include "quotes/InternetThread.h"
#include "quotes/RequestTag.h"
#include "quotes/ServerAddress.h"
#include "quotes/Semaphore.h"

namespace {

// --- request building -------------------------------------------------------------

struct CBatchCase {
    // Tickers are named by single letters from 'A' upward, so 12 gives A through L.
    int tickers;
    // Stored as the document's per-request limit; the 0 and -7 cases expect one symbol per
    // request, the same as 1.
    int maxPerRequest;
    // Each expected tag joins its symbols with '+', in the order the tickers were added.
    std::vector<std::string> tags;
};

class QuoteBatchTest : public FeedFixture, public testing::WithParamInterface<CBatchCase> { };

TEST_P(QuoteBatchTest, BatchesSymbolsInOrder)
{
    const CBatchCase& c = GetParam();
    for (int i = 0; i < c.tickers; ++i)
        Add(std::string(1, static_cast<char>('A' + i)).c_str());
    m_doc.m_nMaxPerRequest = c.maxPerRequest;
    // Two workers against a semaphore whose maximum is 8. The count check below expects min(2,
    // requests): 3 requests release 2, 1 request releases 1, and 0 requests leave it at 0. The
    // release is capped by the worker count, not by the semaphore's maximum, and the semaphore
    // starts at zero.
    m_feed->m_nWorkers = 2;
    m_feed->m_hSemaphore = std::make_shared<CSemaphore>(8);

    // The return value, the queue and m_nOutstanding all equal the number of requests built.
    EXPECT_EQ(m_feed->BuildQuoteRequests(), static_cast<int>(c.tags.size()));
    EXPECT_EQ(QueuedTags(), c.tags);
    EXPECT_EQ(m_feed->m_nOutstanding, static_cast<int>(c.tags.size()));
    EXPECT_EQ(m_feed->m_hSemaphore->Count(), std::min<int>(2, static_cast<int>(c.tags.size())));
    for (const auto& request : m_doc.m_arrRequests) {
        // With no override, the URL is the default quote server plus the quote path, with the tag
        // appended as the symbol list. Quote requests get no alternative URL.
        EXPECT_EQ(request->m_strURL, "http://127.0.0.1:8611/money/quote/qc?symbols=" + request->m_strTag);
        EXPECT_TRUE(request->m_strAltURL.IsEmpty());
    }
}

// 12 tickers at 5 give 5+5+2; exactly 5 give one request; 6 give 5+1; limits of 1, 0 and -7 give
// one per symbol; no tickers give no request.
INSTANTIATE_TEST_SUITE_P(Batches, QuoteBatchTest,
                         testing::Values(CBatchCase { 12, 5, { "A+B+C+D+E", "F+G+H+I+J", "K+L" } },
                                         CBatchCase { 5, 5, { "A+B+C+D+E" } },
                                         CBatchCase { 6, 5, { "A+B+C+D+E", "F" } },
                                         CBatchCase { 3, 1, { "A", "B", "C" } }, CBatchCase { 3, 0, { "A", "B", "C" } },
                                         CBatchCase { 3, -7, { "A", "B", "C" } }, CBatchCase { 0, 5, {} }));

TEST_F(FeedFixture, FullRefreshStampsTimeUpdateSelectedDoesNot)
{
    // SetClock returns the clock it replaced, which is put back at the end so later tests see the
    // real clock.
    const ClockFunction previous = SetClock([] { return std::time_t { 1000 }; });
    CStkTicker* a = Add("A");
    Add("B");
    CStkTicker* c = Add("C");
    m_feed->BuildQuoteRequests();
    // A full refresh stamps m_timeLastUpdate with the injected clock.
    EXPECT_EQ(m_feed->m_timeLastUpdate, 1000);

    SetClock([] { return std::time_t { 2000 }; });
    // Clearing the queue only makes QueuedTags show the next request. It does not reset
    // m_nOutstanding, so the first build's request is still counted.
    m_doc.m_arrRequests.clear();
    // UpdateSelected keeps the caller's order (C before A), not document order, and leaves the
    // refresh time at 1000. m_nOutstanding becomes 2: 1 from the earlier build plus 1 new request.
    EXPECT_EQ(m_feed->UpdateSelected({ c, a }), 1);
    EXPECT_EQ(QueuedTags(), std::vector<std::string> { "C+A" });
    EXPECT_EQ(m_feed->m_timeLastUpdate, 1000);
    EXPECT_EQ(m_feed->m_nOutstanding, 2);
    SetClock(previous);
}

TEST_F(FeedFixture, SymbolsGoIntoTheUrlUnchanged)
{
    Add("$INDU");
    Add("brk a");
    // Nothing is percent-encoded when building: "$" and the space stay in both tag and URL.
    // Encoding happens only when the request is sent (see the '#' case in the pool tests).
    m_feed->BuildQuoteRequests();
    ASSERT_EQ(m_doc.m_arrRequests.size(), 1u);
    EXPECT_EQ(m_doc.m_arrRequests[0]->m_strTag, "$INDU+brk a");
    EXPECT_EQ(m_doc.m_arrRequests[0]->m_strURL, "http://127.0.0.1:8611/money/quote/qc?symbols=$INDU+brk a");
}

// --- server addresses ---------------------------------------------------------------

TEST_F(FeedFixture, ServerOverridesWinOverTheDocument)
{
    // The server address resolves in order of strength: document slot, then the "Settings/Servers"
    // profile entry ServerN, then a run override.
    m_doc.m_strServerAddr[1] = "quote.example.com";
    EXPECT_EQ(ServerAddress(m_doc, 1), "quote.example.com");
    CSettingsStore::WriteProfileString("Settings/Servers", "Server1", "127.0.0.1:9001");
    EXPECT_EQ(ServerAddress(m_doc, 1), "127.0.0.1:9001");
    ASSERT_TRUE(SetRunOverride("Server1", "127.0.0.1:9002"));
    EXPECT_EQ(ServerAddress(m_doc, 1), "127.0.0.1:9002");
    // Slot 0 has no override here, so it falls back to the document's value; slot 5 yields an
    // empty address.
    EXPECT_EQ(ServerAddress(m_doc, 0), m_doc.m_strServerAddr[0]);
    EXPECT_EQ(ServerAddress(m_doc, 5), "");

    Add("IBM");
    m_feed->BuildQuoteRequests();
    // Quote requests use server slot 1, so the run override set above ends up in the URL.
    EXPECT_EQ(m_doc.m_arrRequests[0]->m_strURL, "http://127.0.0.1:9002/money/quote/qc?symbols=IBM");
}

TEST_F(FeedFixture, BuiltInHostsHaveDefaultsAndOverrides)
{
    // With nothing configured, the two built-in chart hosts have fixed loopback defaults.
    EXPECT_EQ(BuiltInHost(EBuiltInHost::FundChart), "127.0.0.1:8615");
    EXPECT_EQ(BuiltInHost(EBuiltInHost::TechChart), "127.0.0.1:8616");
    CSettingsStore::WriteProfileString("Settings/Servers", "TechChartHost", "charts.local:80");
    EXPECT_EQ(BuiltInHost(EBuiltInHost::TechChart), "charts.local:80");
    // SetRunOverride refuses a key it does not know, such as "Server9", and returns false; it
    // accepts the built-in host keys.
    EXPECT_FALSE(SetRunOverride("Server9", "x"));
    EXPECT_TRUE(SetRunOverride("FundChartHost", "funds.local"));
    EXPECT_EQ(BuiltInHost(EBuiltInHost::FundChart), "funds.local");
}

// --- applying quotes ------------------------------------------------------------------

TEST_F(FeedFixture, ApplyQuoteStoresTextsAndCtimeStamp)
{
    std::tm when {};
    // tm_year counts from 1900 and tm_mon from 0, so this is 5 May 1997, 10:15:30. tm_isdst = -1
    // lets mktime decide daylight saving, and the stamp is local time, so the ctime text below
    // matches in any time zone.
    when.tm_year = 97;
    when.tm_mon = 4;
    when.tm_mday = 5;
    when.tm_hour = 10;
    when.tm_min = 15;
    when.tm_sec = 30;
    when.tm_isdst = -1;
    const std::time_t stamp = std::mktime(&when);
    const ClockFunction previous = SetClock([stamp] { return stamp; });
    CStkTicker* ticker = Add("IBM");

    // ApplyQuote returns the ticker it updated and stores the texts unchanged in the default price
    // format.
    EXPECT_EQ(m_feed->ApplyQuote("IBM", "12 3/8", "+1/4", "13", "12", "1,000"), ticker);
    EXPECT_EQ(ticker->m_strLast, "12 3/8");
    EXPECT_EQ(ticker->m_strChange, "+1/4");
    EXPECT_EQ(ticker->m_strHigh, "13");
    EXPECT_EQ(ticker->m_strLow, "12");
    EXPECT_EQ(ticker->m_strVolume, "1,000");
    // The update stamp is in ctime form, with a single-digit day padded by a space.
    EXPECT_EQ(ticker->m_strLastUpdated, "Mon May  5 10:15:30 1997");
    // The symbol lookup is case-sensitive: "ibm" finds no ticker and yields nullptr.
    EXPECT_EQ(m_feed->ApplyQuote("ibm", "1", "", "", "", ""), nullptr);
    SetClock(previous);
}

TEST_F(FeedFixture, ApplyQuoteInDecimalsKeepsImageOfParsedChange)
{
    // Price format 1 turns fractional texts into decimals with six places ("12 3/8" becomes
    // 12.375000). The whole number "12" and the volume are kept as given.
    m_doc.m_nPriceFormat = 1;
    m_feed->m_nImageBase = 4;
    CStkTicker* ticker = Add("IBM");
    m_feed->ApplyQuote("IBM", "12 3/8", "-1 3/4", "13 1/2", "12", "7");
    EXPECT_EQ(ticker->m_strLast, "12.375000");
    EXPECT_EQ(ticker->m_strChange, "-1.750000");
    EXPECT_EQ(ticker->m_strHigh, "13.500000");
    EXPECT_EQ(ticker->m_strLow, "12");
    EXPECT_EQ(ticker->m_strVolume, "7");
    // The parsed change is negative, so the image is base + 1: 4 + 1 = 5.
    EXPECT_EQ(ticker->m_lvItem.iImage, 5);
}

TEST_F(FeedFixture, RowImageFollowsTheSignOfTheChange)
{
    CStkTicker* ticker = Add("IBM");
    m_feed->m_nImageBase = 10;
    // Only the first character of the change decides: '+' gives base + 2, '-' gives base + 1, and
    // anything else, including "" and an unsigned "1/2", gives the base. "+-" therefore counts as
    // up.
    const std::pair<const char*, int> cases[] = { { "+1", 12 }, { "-1", 11 }, { "1/2", 10 }, { "", 10 }, { "+-", 12 } };
    for (const auto& [change, image] : cases) {
        m_feed->ApplyQuote("IBM", "1", change, "", "", "");
        EXPECT_EQ(ticker->m_lvItem.iImage, image) << change;
    }
}

TEST_F(FeedFixture, TargetsArmTheAlertAndNothingHereDisarmsIt)
{
    CStkTicker* armed = Add("IBM");
    CStkTicker* plain = Add("MSFT");
    // Only IBM gets a high target. It arms even though 100 is below 120, while MSFT, with no
    // target, stays unarmed.
    armed->m_strHighTarget = "120";
    m_feed->ApplyQuote("IBM", "100", "+1", "", "", "");
    m_feed->ApplyQuote("MSFT", "50", "+1", "", "", "");
    EXPECT_EQ(armed->m_bAlert, TRUE);
    EXPECT_EQ(plain->m_bAlert, FALSE);

    // Removing the target and applying another quote does not disarm the alert; m_bAlert is only
    // ever set here.
    armed->m_strHighTarget.Empty();
    m_feed->ApplyQuote("IBM", "103", "+1", "", "", "");
    EXPECT_EQ(armed->m_bAlert, TRUE); // never cleared here
}

// --- replies ---------------------------------------------------------------------------

const char kRowPage[] =
    "<TR><TD>IBM</TD><TD ALIGN=L>x</TD><TD ALIGN=R>x</TD><TD ALIGN=R>2</TD><TD ALIGN=R>1</TD><TD ALIGN=R>1</TD>"
    "<TD ALIGN=R><FONT COLOR=g>+1</FONT></TD><TD ALIGN=R>5</TD></TR>"
    "<TR><TD>$INDU</TD><TD ALIGN=L>x</TD><TD ALIGN=R>x</TD><TD ALIGN=R>9</TD><TD ALIGN=R>8</TD><TD ALIGN=R>8</TD>"
    "<TD ALIGN=R><FONT COLOR=r>-1</FONT></TD><TD ALIGN=R>0</TD></TR>";

// Wraps a page in a CReadMsg and hands it to OnWorkerReply, returning its result code.
int Reply(CQuoteFeed& feed, const char* tag, const char* page)
{
    CReadMsg msg;
    msg.m_strPage = page;
    return feed.OnWorkerReply(tag, &msg);
}

TEST_F(FeedFixture, RepliesCountDownToZeroAndNeverBelow)
{
    // Three replies are owed. A null tag and message returns -1 but is still counted.
    m_feed->m_nOutstanding = 3;
    EXPECT_EQ(m_feed->OnWorkerReply(nullptr, nullptr), -1);
    EXPECT_EQ(m_feed->m_nOutstanding, 2);
    // A page that does not name the symbol returns 0 and is counted. The observer's reply report
    // (m_nLastReplies) only changes when the count reaches zero.
    EXPECT_EQ(Reply(*m_feed, "IBM", "no such symbol here"), 0);
    EXPECT_EQ(m_observer.m_nLastReplies, 0);
    EXPECT_EQ(m_feed->OnWorkerReply(nullptr, nullptr), -1);
    EXPECT_EQ(m_feed->m_nOutstanding, 0);
    EXPECT_EQ(m_observer.m_nLastReplies, 1);
    // A reply at zero keeps the count at 0 rather than going negative. The replies leave the
    // document marked modified.
    EXPECT_EQ(m_feed->OnWorkerReply(nullptr, nullptr), -1);
    EXPECT_EQ(m_feed->m_nOutstanding, 0);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(FeedFixture, EmptyTagOrPageCountsAndIsIgnored)
{
    Add("IBM");
    m_feed->m_nOutstanding = 2;
    // An empty tag and an empty page each return -1 and are counted, but nothing is applied or
    // shown.
    EXPECT_EQ(Reply(*m_feed, "", kRowPage), -1);
    EXPECT_EQ(Reply(*m_feed, "IBM", ""), -1);
    EXPECT_EQ(m_feed->m_nOutstanding, 0);
    EXPECT_TRUE(m_observer.m_rows.empty());
}

TEST_F(FeedFixture, SeveralSymbolTagReadsRowsAndShowsThem)
{
    CStkTicker* ibm = Add("IBM");
    CStkTicker* indu = Add("$INDU");
    // A tag with several symbols reads one table row per symbol from the row page. Each ticker is
    // shown once, in tag order, with -1 as the row argument.
    EXPECT_EQ(Reply(*m_feed, "IBM+$INDU", kRowPage), 0);
    EXPECT_EQ(ibm->m_strLast, "1");
    EXPECT_EQ(indu->m_strHigh, "9");
    EXPECT_EQ(m_observer.m_rows, (std::vector<std::pair<CStkTicker*, int>> { { ibm, -1 }, { indu, -1 } }));
}

TEST_F(FeedFixture, FirstSymbolIsTestedWithoutItsDollar)
{
    CStkTicker* indu = Add("$INDU");
    // The page names INDU without "$": the test passes, but the row is searched with it.
    EXPECT_EQ(Reply(*m_feed, "$INDU+IBM", "INDU only"), 0);
    EXPECT_TRUE(m_observer.m_rows.empty());
    // A page without the first symbol is ignored even if later symbols are on it.
    Add("IBM");
    // MSFT, the first symbol, is not on the page, so the whole reply is skipped, including IBM's
    // row.
    EXPECT_EQ(Reply(*m_feed, "MSFT+IBM", kRowPage), 0);
    EXPECT_TRUE(m_observer.m_rows.empty());
    // A single-symbol tag reads labelled cells instead of rows; "Last 7" gives the last price, and
    // the page names INDU without its "$".
    EXPECT_EQ(Reply(*m_feed, "$INDU", "<TD>Last updated</TD><TD>Last 7</TD> INDU"), 0);
    EXPECT_EQ(indu->m_strLast, "7");
}

TEST_F(FeedFixture, EmptySymbolInTagDoesNotTakeTheNextRow)
{
    // The tag "+IBM" splits into "" and "IBM". The empty symbol matches no row, and IBM still gets
    // its own row.
    CStkTicker* blank = Add("");
    CStkTicker* ibm = Add("IBM");
    EXPECT_EQ(Reply(*m_feed, "+IBM", kRowPage), 0);
    EXPECT_EQ(ibm->m_strLast, "1");
    EXPECT_TRUE(blank->m_strLast.IsEmpty());
}

TEST_F(FeedFixture, SingleSymbolPageAppliesEvenWithMissingLabels)
{
    CStkTicker* ibm = Add("IBM");
    ibm->m_strHigh = "old";
    // A single-symbol page with only a Last cell still applies: each missing field is set to
    // empty, so the old high is cleared, and the ticker is shown once.
    EXPECT_EQ(Reply(*m_feed, "IBM", "IBM <TD>Last 101</TD>"), 0);
    EXPECT_EQ(ibm->m_strLast, "101");
    EXPECT_EQ(ibm->m_strHigh, "");
    EXPECT_EQ(m_observer.Shown(ibm), 1);
}

TEST_F(FeedFixture, ChartAndSummaryPagesAreDivertedNotReadAsQuotes)
{
    CStkTicker* ibm = Add("IBM");
    // A "TECH GRAPH:" tag goes to the observer's technical pages under the symbol after the colon.
    // A "Market Summary" page, while a summary is pending, goes to the summaries and clears the
    // flag.
    m_feed->m_bSummaryPending = TRUE;
    m_feed->m_nOutstanding = 5;
    EXPECT_EQ(Reply(*m_feed, "TECH GRAPH:IBM", kRowPage), 0);
    EXPECT_EQ(Reply(*m_feed, "IBM+$INDU", "Market Summary IBM"), 0);
    EXPECT_EQ(m_feed->m_bSummaryPending, FALSE);
    ASSERT_EQ(m_observer.m_techPages.size(), 1u);
    EXPECT_EQ(m_observer.m_techPages[0].first, "IBM");
    EXPECT_EQ(m_observer.m_summaries, std::vector<CString> { "Market Summary IBM" });
    EXPECT_TRUE(ibm->m_strLast.IsEmpty());
    // Neither page is read as quotes, yet both replies count: 5 - 2 = 3.
    EXPECT_EQ(m_feed->m_nOutstanding, 3);
}

TEST_F(FeedFixture, AColonInAQuoteSymbolKeepsItsBatchAQuoteReply)
{
    // Only the technical chart tag form goes down that path; a ':' in a symbol does not.
    CStkTicker* ibm = Add("IBM");
    Add("B:C");
    m_feed->m_nOutstanding = 1;
    // The tag has no "TECH GRAPH:" prefix, so it is read as quote rows; IBM gets its row and is
    // shown once.
    EXPECT_EQ(Reply(*m_feed, "IBM+B:C", kRowPage), 0);
    EXPECT_TRUE(m_observer.m_techPages.empty());
    EXPECT_EQ(ibm->m_strLast, "1");
    EXPECT_EQ(m_observer.Shown(ibm), 1);
}

// --- tags, URLs, chart files, semaphore ----------------------------------------------------

TEST(NormalizeTag, RebuildsTagsFromTheUrl)
{
    // Quote URLs keep their tag, the exchange page URLs map to exchange names whatever the tag,
    // and chart tags are kept. Any other URL yields the text after its last '=', or the URL itself
    // when it has none.
    const struct {
        const char* tag;
        const char* url;
        const char* expected;
    } cases[] = {
        { "IBM+MSFT", "http://h/money/quote/qc?symbols=IBM+MSFT", "IBM+MSFT" },
        { "anything", "http://h/cgi-bin/htx.exe/dbcfiles/nasdaqt.htx?a=1", "NASDAQ" },
        { "", "http://h/cgi-bin/htx.exe/dbcfiles/amext.htx", "AMEX" },
        { "", "http://h/cgi-bin/htx.exe/dbcfiles/nyset.htx", "NYSE" },
        { "IBM:CHART", "http://h/chart/x", "IBM:CHART" },
        { "TECH GRAPH:IBM", "http://h/cgi-bin/askcharts.pl?symbol=IBM", "TECH GRAPH:IBM" },
        { "x", "http://h/a=b=c", "c" },
        { "x", "http://h/plain", "http://h/plain" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeTag(c.tag, c.url), c.expected) << c.url;
}

TEST(HttpUrl, SplitsHostPortAndObject)
{
    // m_bSecure defaults to false, so only the https cases need to give it.
    const struct {
        const char* url;
        bool ok;
        const char* server;
        const char* object;
        int port;
        bool secure = false;
    } cases[] = {
        { "http://127.0.0.1:8611/money/quote/qc?symbols=A+B", true, "127.0.0.1", "/money/quote/qc?symbols=A+B", 8611 },
        { "HTTP://Quote.Example/x", true, "Quote.Example", "/x", 80 },
        { "http://host", true, "host", "/", 80 },
        { "http://host?q=1", true, "host", "/?q=1", 80 },
        { "https://host/x", true, "host", "/x", 443, true },
        { "HTTPS://host:8443", true, "host", "/", 8443, true },
        { "https:///x", false, "", "", 0 },
        { "http://https://host/x", false, "", "", 0 },
        { "ftp://host/x", false, "", "", 0 },
        { "http:///x", false, "", "", 0 },
        { "http://host:0/x", false, "", "", 0 },
        { "http://host:70000/x", false, "", "", 0 },
        { "http://host:8a/x", false, "", "", 0 },
        { "", false, "", "", 0 },
    };
    for (const auto& c : cases) {
        CHttpUrlParts parts;
        // ASSERT stops at the first wrong verdict, because the parts of a failed split are not
        // compared.
        ASSERT_EQ(SplitHttpUrl(c.url, parts), c.ok) << c.url;
        if (c.ok) {
            EXPECT_EQ(parts.m_strServer, c.server);
            EXPECT_EQ(parts.m_strObject, c.object);
            EXPECT_EQ(parts.m_nPort, c.port);
            EXPECT_EQ(parts.m_bSecure, c.secure) << c.url;
        }
    }
}

TEST(ServerUrl, AddsHttpUnlessTheAddressNamesItsScheme)
{
    const std::pair<const char*, const char*> cases[] = {
        { "127.0.0.1:8611", "http://127.0.0.1:8611" },
        { "quotes.example", "http://quotes.example" },
        { "https://quotes.example:8443", "https://quotes.example:8443" },
        { "HTTPS://Quotes.Example", "HTTPS://Quotes.Example" },
        { "http://127.0.0.1:8611", "http://127.0.0.1:8611" },
        { "httpsd.example", "http://httpsd.example" },
    };
    for (const auto& [address, url] : cases)
        EXPECT_EQ(ServerUrl(address), url) << address;
}

TEST(HttpUrl, PercentEncodesOnlyWhatAUrlCannotCarry)
{
    // Characters a URL can hold stay as they are, including '$', '+', '&', parentheses, ',' and a
    // bare '%'. Space and `"<>\^`{|}` become uppercase %XX. '#' is encoded so the rest stays in
    // the query instead of becoming a fragment. Control bytes, DEL and every byte from 0x80 up are
    // encoded one byte at a time.
    EXPECT_EQ(PercentEncodeUrl("http://h/q?symbols=$INDU+BRK A&x=(1,2)%"), "http://h/q?symbols=$INDU+BRK%20A&x=(1,2)%");
    EXPECT_EQ(PercentEncodeUrl("a\"<>\\^`{|}b"), "a%22%3C%3E%5C%5E%60%7B%7C%7Db");
    EXPECT_EQ(PercentEncodeUrl("http://h/q?symbols=IBM+B#C+GE"), "http://h/q?symbols=IBM+B%23C+GE");
    EXPECT_EQ(PercentEncodeUrl(CString("\x01\x7F\xC3\xA9", 4)), "%01%7F%C3%A9");
}

TEST(ChartFile, StaysInsideTheChartDirectory)
{
    // The file name is the tag up to its ':' plus ".gif", placed in the directory; with no colon
    // the whole tag is used. An empty directory gives a bare name and a trailing '/' is not
    // doubled. Every '.', '/' and '\' becomes '_', so "../../etc/x" gives six underscores and
    // cannot leave the directory.
    const struct {
        const char* dir;
        const char* tag;
        const char* path;
    } cases[] = {
        { "", "IBM:CHART", "IBM.gif" },
        { "/tmp/charts", "IBM+MSFT:CHART", "/tmp/charts/IBM+MSFT.gif" },
        { "/tmp/charts/", "IBM:CHART", "/tmp/charts/IBM.gif" },
        { "/tmp/c", "../../etc/x:CHART", "/tmp/c/______etc_x.gif" },
        { "/tmp/c", "a\\b:CHART", "/tmp/c/a_b.gif" },
        { "/tmp/c", "NOCOLON", "/tmp/c/NOCOLON.gif" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChartFilePath(c.dir, c.tag), c.path) << c.tag;
}

TEST(ChartAnswer, OnlyAnImageWithASuccessStatusIsAChart)
{
    // Success needs a 2xx status (204 included) and a GIF, PNG, JPEG or WebP signature. Any other
    // status is reported with the body's first line quoted, or bare when the body is empty. A 200
    // reply that is empty or too short for a signature ("GIF8") is refused. Control bytes show as
    // \xNN. U+009B in UTF-8 shows as \x9b, while a lone 0x9B byte is read as Windows-1252. A blank
    // first line gets no quote.
    const struct {
        long status;
        std::string body;
        std::string why; // empty for a chart
    } cases[] = {
        { 200, "GIF89a\x01\x00", "" },
        { 200, "GIF87a", "" },
        { 200, std::string("\x89PNG\r\n\x1a\n\0\0", 10), "" },
        { 200, "\xff\xd8\xff\xe0", "" },
        { 200, std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "" },
        { 204, "GIF89a", "" },
        { 404, "GIF89a", "the server answered with status 404: \"GIF89a\"" },
        { 404, "Symbol not found in company table.\n",
          "the server answered with status 404: \"Symbol not found in company table.\"" },
        { 500, "", "the server answered with status 500" },
        { 302, "", "the server answered with status 302" },
        { 200, "", "the answer was empty" },
        { 200, "<HTML>IBM not found in company table</HTML>",
          "the answer is not an image: \"<HTML>IBM not found in company table</HTML>\"" },
        { 200, "GIF8", "the answer is not an image: \"GIF8\"" },
        { 200, "BMW", "the answer is not an image: \"BMW\"" },
        { 200, std::string("\0\0\1\0", 4), "the answer is not an image: \"\\x00\\x00\\x01\\x00\"" },
        { 200, "\x1b[31mred\r\nmore", "the answer is not an image: \"\\x1b[31mred\"" },
        { 200,
          "\xC2\x9B"
          "31m",
          "the answer is not an image: \"\\x9b31m\"" },
        { 200, "x\x9By", "the answer is not an image: \"x\xE2\x80\xBAy\"" }, // Windows-1252, as shown
        { 200, "  \n", "the answer is not an image" },
        // At most 60 bytes of the first line, never half a character.
        { 200, std::string(59, 'x') + "\xC3\xA9 and more",
          "the answer is not an image: \"" + std::string(59, 'x') + "\"" },
    };
    for (const auto& c : cases) {
        // The reason text starts as "untouched", to prove a successful check leaves it alone.
        CString why = "untouched";
        EXPECT_EQ(IsChartImageAnswer(c.status, c.body, why), c.why.empty()) << c.body;
        EXPECT_EQ(why, c.why.empty() ? "untouched" : c.why) << c.body;
    }
}

TEST(Semaphore, ReleaseBeyondTheMaximumIsLost)
{
    // The count starts at 0 with a maximum of 4. 3 + 3 stops at 4, and releases of 0 or a negative
    // amount change nothing.
    CSemaphore semaphore(4);
    semaphore.Release(3);
    semaphore.Release(3);
    EXPECT_EQ(semaphore.Count(), 4);
    semaphore.Acquire();
    EXPECT_EQ(semaphore.Count(), 3);
    semaphore.Release(0);
    semaphore.Release(-2);
    EXPECT_EQ(semaphore.Count(), 3);
}

} // namespace
