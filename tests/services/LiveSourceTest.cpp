// tavrin-services with a live source, as a program of its own, against a fake
// upstream on loopback that answers in the source's documented shapes: the pages
// the client reads (through tavrin-cli too), the cache, the pacing, the session,
// the back-off and every bad day, charts and summaries, --check, and a key that
// stays secret.

#include "services/JsonReader.h"
#include "tests/services/ClientReading.h"
#include "tests/services/FakeUpstream.h"
#include "tests/services/Program.h"
#include "tests/services/ServiceFixture.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class LiveSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "/live_XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern.data()));
        m_strDir = pattern;
        // The live source's disk cache and tavrin-cli's settings stay in this test's folder.
        setenv("XDG_CACHE_HOME", (m_strDir + "/cache").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_strDir + "/config").c_str(), 1);
        unsetenv("TAVRIN_FINNHUB_KEY");
        for (const char* name : { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY" })
            unsetenv(name);
        for (const char* symbol : { "IBM", "FMAGX", "NUL", "NEWCO", "MISS" })
            m_upstream.SetChart(symbol, Fixture(std::string("yahoo-chart-") + symbol + "-5d.json"));
        m_upstream.SetChart("^DJI", Fixture("yahoo-chart-DJI-5d.json"));
        for (const char* screener : { "most_actives", "day_gainers", "day_losers" })
            m_upstream.SetScreener(screener, Fixture(std::string("yahoo-screener-") + screener + ".json"));
    }

    void TearDown() override
    {
        Stop();
        m_upstream.ReleaseDelays();
        std::filesystem::remove_all(m_strDir);
    }

    // Starts the program on free ports with the source asked at the fake upstream.
    void Start(std::vector<std::string> extra, const char* source = "yahoo")
    {
        Stop();
        std::vector<std::string> args { "--source",    source, "--upstream", m_upstream.Url(),
                                        "--base-port", "0",    "--quiet" };
        args.insert(args.end(), extra.begin(), extra.end());
        m_program = Launch(args, LogPath());
        ASSERT_GT(m_program.m_pid, 0);
        m_ports = ReadPorts(m_program.m_out);
        ASSERT_EQ(m_ports.size(), 6u) << Log();
    }

    // Starts the program on the finnhub source with a key in a file only its owner
    // reads, which the fake upstream takes, and AAPL's quote there; returns the key.
    std::string StartFinnhub(std::vector<std::string> extra)
    {
        const std::string key = "fhk3ySecretValue42";
        const std::string keyFile = Path("finnhub.key");
        std::ofstream(keyFile) << key << "\n";
        chmod(keyFile.c_str(), 0600);
        m_upstream.SetFinnhubKey(key);
        m_upstream.SetFinnhubQuote("AAPL", Fixture("finnhub-quote-AAPL.json"));
        extra.insert(extra.end(), { "--api-key-file", keyFile });
        Start(extra, "finnhub");
        return key;
    }

    void Stop()
    {
        if (m_program.m_pid > 0) {
            kill(m_program.m_pid, SIGTERM);
            EXPECT_EQ(WaitExit(m_program.m_pid), 0);
            std::fclose(m_program.m_out);
            m_program = {};
        }
    }

    SFetched Get(const char* role, const std::string& target) const
    {
        return Fetch("127.0.0.1", m_ports.at(role), target, true);
    }
    SFetched Quotes(const std::string& symbols) const
    {
        return Get("quotes and index charts", "/money/quote/qc?symbols=" + symbols);
    }

    std::string LogPath() const { return m_strDir + "/services.log"; }
    std::string Log() const { return ReadText(LogPath()); }
    // The log once it holds every one of the parts (within 10 s): the program writes a
    // line on its upstream thread, beside the page it answers, not always before it.
    std::string LogWith(std::initializer_list<const char*> parts) const
    {
        const auto giveUp = Clock::now() + std::chrono::seconds(10);
        for (;;) {
            std::string log = Log();
            const bool all = std::all_of(parts.begin(), parts.end(),
                                         [&log](const char* part) { return log.find(part) != std::string::npos; });
            if (all || Clock::now() >= giveUp)
                return log;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::string Path(const std::string& name) const { return m_strDir + "/" + name; }

    SRun Cli(std::vector<std::string> args) const
    {
        args.push_back("--server");
        args.push_back("Server1=127.0.0.1:" + std::to_string(m_ports.at("quotes and index charts")));
        return RunProgram(TAVRIN_CLI_PATH, args);
    }

    std::string m_strDir;
    CFakeUpstream m_upstream;
    SProgram m_program;
    std::map<std::string, int> m_ports;
};

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

// The README's promise: tavrin-cli refresh against the gateway reads live quotes
// of stocks, indexes and funds; a refresh within the cache time asks nothing.
TEST_F(LiveSourceTest, RefreshReadsStocksIndexesAndFundsAndARepeatAsksNothingUpstream)
{
    SFakeSeries brk = MakeSeries("BRK-B", "Berkshire Hathaway Inc.", 460, 10);
    const double brkClose = brk.m_days.back().m_dClose;
    m_upstream.SetSeries(brk);
    Start({ "--upstream-rate", "1000" });
    ASSERT_EQ(
        RunProgram(TAVRIN_CLI_PATH, { "new", Path("p.tvn"), "IBM", "INDU", "FMAGX", "XYZ", "NUL", "BRK.B" }).m_nStatus,
        0);

    const SRun refresh = Cli({ "refresh", Path("p.tvn"), "--save" });
    EXPECT_EQ(refresh.m_strErr.find("were not answered"), std::string::npos) << refresh.m_strErr;
    const SRun shown = RunProgram(TAVRIN_CLI_PATH, { "show", Path("p.tvn"), "--json" });
    const auto json = ParseJson(shown.m_strOut);
    ASSERT_TRUE(json) << json.error() << shown.m_strOut;
    const CJson& tickers = (*json)["document"]["m_arrTickers"];
    ASSERT_EQ(tickers.Items().size(), 6u);
    struct SExpected {
        const char* symbol;
        std::string last, change, high, low, volume;
    };
    char brkLast[32];
    std::snprintf(brkLast, sizeof brkLast, "%.2f", brkClose);
    const std::vector<SExpected> expected {
        { "IBM", "232.65", "+2.25", "233.10", "229.95", "4,123,456" },
        { "INDU", "39310.60", "+90.50", "39400.20", "39150.30", "412,345,678" },
        { "FMAGX", "14.39", "-0.08", "14.39", "14.39", "0" },
        { "XYZ", "", "", "", "", "" },           // unknown: left as it was
        { "NUL", "50.25", "+0.25", "", "", "" }, // missing values read as empty
        { "BRK.B", brkLast, "", "", "", "" },
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const SExpected& e = expected[i];
        SCOPED_TRACE(e.symbol);
        const CJson& ticker = tickers[i];
        EXPECT_EQ(*ticker["m_strSymbol"].String(), e.symbol);
        EXPECT_EQ(*ticker["m_strLast"].String(), e.last);
        if (i == 5)
            continue;
        EXPECT_EQ(*ticker["m_strChange"].String(), e.change);
        EXPECT_EQ(*ticker["m_strHigh"].String(), e.high);
        EXPECT_EQ(*ticker["m_strLow"].String(), e.low);
        EXPECT_EQ(*ticker["m_strVolume"].String(), e.volume);
    }
    // One chart request a symbol (XYZ's answered 404), one session.
    EXPECT_EQ(m_upstream.Count("/v8/finance/chart/"), 6u);
    EXPECT_EQ(m_upstream.Count("/v1/test/getcrumb"), 1u);
    const std::size_t asked = m_upstream.Seen().size();

    Cli({ "refresh", Path("p.tvn") });
    EXPECT_EQ(m_upstream.Seen().size(), asked) << "a refresh within the cache time asks nothing upstream";

    // The manners: a browser's User-Agent on every request, the session cookie with the crumb.
    for (const auto& seen : m_upstream.Seen()) {
        SCOPED_TRACE(seen.m_strTarget);
        EXPECT_EQ(seen.m_strUserAgent.rfind("Mozilla/5.0 (", 0), 0u);
        if (seen.m_strPath != "/") {
            EXPECT_NE(seen.m_strCookie.find("A3=d=fake1"), std::string::npos);
        }
        if (seen.m_strPath.rfind("/v8/", 0) == 0) {
            EXPECT_NE(seen.m_strTarget.find("range=5d&interval=1d"), std::string::npos);
        }
    }
}

// An unknown symbol, an HTML page, a cut answer: each costs only its own symbol,
// and a symbol that had a quote keeps it.
TEST_F(LiveSourceTest, BadAnswersCostOnlyTheirOwnSymbol)
{
    m_upstream.SetSeries(MakeSeries("CUT", "Cut Answers Inc.", 20, 10));
    Start({ "--upstream-rate", "1000", "--cache-seconds", "0" });
    std::string first = Quotes("IBM+CUT").m_strBody;
    const auto cutBefore = ClientReadQuoteRow("CUT", first);
    ASSERT_TRUE(cutBefore) << first;

    SFakeAnswer html;
    html.m_nStatus = 503;
    html.m_strBody = Fixture("yahoo-outage.html");
    html.m_strContentType = "text/html";
    m_upstream.Push("OUTG", html);
    html.m_nStatus = 200; // an HTML page where JSON was expected, with a good status
    m_upstream.Push("OUTG", html);
    SFakeAnswer cut;
    cut.m_strBody = Fixture("yahoo-chart-IBM-5d.json");
    cut.m_bCutHalf = true;
    m_upstream.Push("CUT", cut);

    const SFetched page = Quotes("IBM+OUTG+XYZ+CUT+NEWCO+INDU+MISS");
    ASSERT_EQ(page.m_nStatus, 200);
    std::string work = page.m_strBody;
    for (const char* symbol : { "IBM", "CUT", "NEWCO", "INDU", "MISS" }) {
        SCOPED_TRACE(symbol);
        const auto read = ClientReadQuoteRow(symbol, work);
        ASSERT_TRUE(read) << page.m_strBody;
        if (std::string(symbol) == "CUT") {
            EXPECT_EQ(read->m_strLast, cutBefore->m_strLast) << "the quote given before stays";
        }
    }
    EXPECT_EQ(page.m_strBody.find("OUTG"), std::string::npos);
    EXPECT_EQ(page.m_strBody.find("XYZ"), std::string::npos);

    // A later refresh asks again: the HTML answer is asked again, and the unknown symbol too.
    const std::size_t before = m_upstream.Count("/v8/finance/chart/XYZ");
    std::string again = Quotes("OUTG+XYZ").m_strBody;
    EXPECT_FALSE(ClientReadQuoteRow("OUTG", again)) << "still an HTML page";
    EXPECT_EQ(m_upstream.Count("/v8/finance/chart/XYZ"), before + 1);
    const std::string log = LogWith({ "yahoo: OUTG: the source answered 503 Service Unavailable",
                                      "yahoo: OUTG: the answer is an HTML page, not JSON", "yahoo: CUT: " });
    EXPECT_NE(log.find("yahoo: OUTG: the source answered 503 Service Unavailable"), std::string::npos) << log;
    EXPECT_NE(log.find("yahoo: OUTG: the answer is an HTML page, not JSON"), std::string::npos) << log;
    EXPECT_NE(log.find("yahoo: CUT: "), std::string::npos) << log;
}

// 429 with a Retry-After: the source is left alone that long, the reason logged
// once, and pages answered at once from the quotes given before (or as unknown).
TEST_F(LiveSourceTest, TooManyRequestsIsWaitedOutWhilePagesAnswerFromTheCache)
{
    Start({ "--upstream-rate", "1000", "--cache-seconds", "0", "--source-wait", "5" });
    std::string first = Quotes("IBM+FMAGX").m_strBody;
    ASSERT_TRUE(ClientReadQuoteRow("IBM", first));

    SFakeAnswer tooMany;
    tooMany.m_nStatus = 429;
    tooMany.m_strBody = "Too Many Requests\r\n";
    tooMany.m_strContentType = "text/plain";
    tooMany.m_strRetryAfter = "30";
    m_upstream.Push("IBM", tooMany);
    const std::size_t asked = m_upstream.Seen().size();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const auto start = Clock::now();
        std::string page = Quotes("IBM+MISS").m_strBody;
        EXPECT_LT(SecondsSince(start), 3.0) << "answered at once, not after the back-off";
        const auto ibm = ClientReadQuoteRow("IBM", page);
        ASSERT_TRUE(ibm) << page;
        EXPECT_EQ(ibm->m_strLast, "232.65");
        EXPECT_FALSE(ClientReadQuoteRow("MISS", page)) << "never given: unknown";
    }
    EXPECT_EQ(m_upstream.Seen().size(), asked + 1) << "nothing more asked during the back-off";
    const std::string log = LogWith({ "asking again in 30.0 s" });
    EXPECT_EQ(Occurrences(log, "429 Too Many Requests"), 1u) << log;
    EXPECT_NE(log.find("the source answered 429 Too Many Requests; asking again in 30.0 s (its Retry-After)"),
              std::string::npos)
        << log;
}

// A refusal (429, or 403 as the site also answers a client it throttles) without a
// Retry-After, at any step: the session's cookie, its crumb or the quote itself.
namespace {

struct SRefusal {
    const char* name;
    const char* key;  // the fake upstream's script for that step
    const char* path; // the step's upstream address, asked again after the back-off
    int status;
};

class BackOffTest : public LiveSourceTest, public ::testing::WithParamInterface<SRefusal> { };

} // namespace

// Without a Retry-After the back-off starts at 1 to 2 s; a page that can wait that
// long gets the quote asked again after it.
TEST_P(BackOffTest, WithoutRetryAfterTheSourceIsLeftAloneOneToTwoSeconds)
{
    const SRefusal& refusal = GetParam();
    Start({ "--upstream-rate", "1000", "--source-wait", "8" });
    SFakeAnswer refused;
    refused.m_nStatus = refusal.status;
    m_upstream.Push(refusal.key, refused);
    const auto start = Clock::now();
    std::string page = Quotes("IBM+FMAGX").m_strBody;
    const double took = SecondsSince(start);
    ASSERT_TRUE(ClientReadQuoteRow("IBM", page)) << page << Log();
    EXPECT_GE(took, 1.0);
    EXPECT_LT(took, 8.0);
    std::vector<Clock::time_point> asked;
    for (const auto& seen : m_upstream.Seen())
        if (seen.m_strPath == refusal.path)
            asked.push_back(seen.m_at);
    ASSERT_EQ(asked.size(), 2u);
    const double gap = std::chrono::duration<double>(asked[1] - asked[0]).count();
    EXPECT_GE(gap, 1.0);
    EXPECT_LE(gap, 2.5);
    const std::string log = LogWith({ "back-off is over" });
    EXPECT_NE(log.find("back-off is over"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Refusals, BackOffTest,
                         ::testing::Values(SRefusal { "QuoteTooMany", "IBM", "/v8/finance/chart/IBM", 429 },
                                           SRefusal { "QuoteForbidden", "IBM", "/v8/finance/chart/IBM", 403 },
                                           SRefusal { "CookieForbidden", "cookie", "/", 403 },
                                           SRefusal { "CrumbForbidden", "getcrumb", "/v1/test/getcrumb", 403 }),
                         [](const ::testing::TestParamInfo<SRefusal>& refusal) {
                             return std::string(refusal.param.name);
                         });

// A crumb the site stops taking ("Invalid Crumb", 401) brings a new session, and
// the request is asked again.
TEST_F(LiveSourceTest, ARefusedCrumbIsRenewed)
{
    // A proxy of the environment (here one that is not there) serves no loopback source.
    setenv("http_proxy", "http://127.0.0.1:9", 1);
    Start({ "--upstream-rate", "1000", "--cache-seconds", "0" });
    unsetenv("http_proxy");
    std::string page = Quotes("IBM").m_strBody;
    EXPECT_NE(page.find("232.65"), std::string::npos) << page;
    const auto seen = m_upstream.Seen();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0].m_strPath, "/");
    EXPECT_EQ(seen[1].m_strPath, "/v1/test/getcrumb");
    EXPECT_NE(seen[2].m_strTarget.find("crumb=Cr%2Fumb.1"), std::string::npos) << seen[2].m_strTarget;

    m_upstream.RotateCrumb();
    page = Quotes("IBM").m_strBody;
    EXPECT_NE(page.find("232.65"), std::string::npos) << page;
    EXPECT_EQ(m_upstream.Count("/v1/test/getcrumb"), 2u);
    const auto all = m_upstream.Seen();
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& s) { return s.m_strPath == "/"; }), 2);
    const auto last = m_upstream.Seen().back();
    EXPECT_NE(last.m_strTarget.find("crumb=Cr%2Fumb.2"), std::string::npos) << last.m_strTarget;
    EXPECT_NE(last.m_strCookie.find("A3=d=fake2"), std::string::npos) << last.m_strCookie;
}

// A slow source never holds a page past its waiting time.
TEST_F(LiveSourceTest, ASlowSourceNeverHoldsAPagePastItsWait)
{
    Start({ "--upstream-rate", "1000", "--source-wait", "0.5", "--upstream-timeout", "3" });
    SFakeAnswer slow;
    slow.m_strBody = Fixture("yahoo-chart-IBM-5d.json");
    slow.m_nDelayMs = 10000;
    m_upstream.Push("IBM", slow);
    const auto start = Clock::now();
    const SFetched single = Quotes("IBM");
    EXPECT_LT(SecondsSince(start), 2.0);
    EXPECT_EQ(single.m_nStatus, 404) << "answered as unknown";
    // Through the client too: its refresh ends, the row left as it was.
    ASSERT_EQ(RunProgram(TAVRIN_CLI_PATH, { "new", Path("s.tvn"), "IBM", "FMAGX" }).m_nStatus, 0);
    const auto cliStart = Clock::now();
    Cli({ "refresh", Path("s.tvn"), "--save", "--timeout", "20" });
    EXPECT_LT(SecondsSince(cliStart), 10.0);
    m_upstream.ReleaseDelays();
}

// A page waiting for the source gives its turn on the processor away: on one core,
// a page the cache can answer is not held up behind it.
TEST_F(LiveSourceTest, APageWaitingForTheSourceHoldsNoOtherPageUp)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    Start({ "--upstream-rate", "1000", "--source-wait", "10", "--upstream-timeout", "10" });
    sched_setaffinity(0, sizeof all, &all); // the program keeps the one core it started on
    ASSERT_EQ(Quotes("FMAGX").m_nStatus, 200) << "now in the cache";
    SFakeAnswer slow;
    slow.m_strBody = Fixture("yahoo-chart-IBM-5d.json");
    slow.m_nDelayMs = 4000;
    m_upstream.Push("IBM", slow);
    std::thread waiting([this] { Quotes("IBM"); });
    const auto asked = Clock::now();
    while (m_upstream.Count("/v8/finance/chart/IBM") == 0 && SecondsSince(asked) < 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto start = Clock::now();
    EXPECT_EQ(Quotes("FMAGX").m_nStatus, 200);
    EXPECT_LT(SecondsSince(start), 2.0) << "answered from the cache while IBM waits";
    m_upstream.ReleaseDelays();
    waiting.join();
}

// A page that asks for several things (a comparison chart: three histories) waits
// once, not once for each.
TEST_F(LiveSourceTest, APageAskingForSeveralThingsWaitsOnce)
{
    for (const char* symbol : { "A", "B", "C" })
        m_upstream.SetSeries(MakeSeries(symbol, symbol, 10, 200));
    Start({ "--upstream-rate", "1000", "--source-wait", "1.5", "--upstream-timeout", "2" });
    std::string page = Quotes("A+B+C").m_strBody; // the instruments are known now
    ASSERT_TRUE(ClientReadQuoteRow("C", page)) << page;
    SFakeAnswer slow;
    slow.m_nDelayMs = 10000;
    for (const char* symbol : { "A", "B", "C" })
        m_upstream.Push(symbol, slow);
    const auto start = Clock::now();
    EXPECT_EQ(Get("stock charts", "/chart/x4_14-(A,B,C)-100D").m_nStatus, 404) << "no history in time";
    EXPECT_LT(SecondsSince(start), 3.5);
    m_upstream.ReleaseDelays();
}

// A stop does not wait for the source: pages waiting for it answer at once.
TEST_F(LiveSourceTest, AStopEndsTheWaitingAtOnce)
{
    Start({ "--upstream-rate", "1000", "--source-wait", "30", "--upstream-timeout", "30" });
    SFakeAnswer slow;
    slow.m_strBody = Fixture("yahoo-chart-IBM-5d.json");
    slow.m_nDelayMs = 25000;
    m_upstream.Push("IBM", slow);
    SFetched page;
    std::thread client([&] { page = Quotes("IBM"); });
    for (int i = 0; i < 500 && m_upstream.Count("/v8/finance/chart/IBM") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(m_upstream.Count("/v8/finance/chart/IBM"), 1u);
    const auto start = Clock::now();
    kill(m_program.m_pid, SIGTERM);
    EXPECT_EQ(WaitExit(m_program.m_pid), 0);
    EXPECT_LT(SecondsSince(start), 5.0);
    std::fclose(m_program.m_out);
    m_program = {};
    client.join();
    EXPECT_EQ(page.m_nStatus, 404) << "answered, as unknown";
    m_upstream.ReleaseDelays();
}

// One request at a time, at most N a second.
TEST_F(LiveSourceTest, UpstreamRequestsArePaced)
{
    for (const char* symbol : { "A", "B", "C", "D" })
        m_upstream.SetSeries(MakeSeries(symbol, symbol, 10, 5));
    Start({ "--upstream-rate", "5", "--source-wait", "10" });
    std::string page = Quotes("A+B+C+D").m_strBody;
    for (const char* symbol : { "A", "B", "C", "D" })
        EXPECT_TRUE(ClientReadQuoteRow(symbol, page)) << symbol;
    const auto seen = m_upstream.Seen();
    ASSERT_EQ(seen.size(), 6u); // the cookie, the crumb and four charts
    // Requests start 0.2 s apart; they arrive here with the connection's own delays
    // (the first one's connect among them), so each gap is held to half of that and
    // the span of the last five to the whole.
    const auto gap = [&](std::size_t from, std::size_t to) {
        return std::chrono::duration<double>(seen[to].m_at - seen[from].m_at).count();
    };
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(gap(i - 1, i), 0.1) << i;
    EXPECT_GE(gap(1, 5), 4 * 0.2 - 0.02);
}

// Charts come from the daily history, kept on disk so that later charts ask only
// for the new bars; a split in the past brings the whole history again.
TEST_F(LiveSourceTest, ChartsComeFromAHistoryKeptOnDisk)
{
    SFakeSeries ibm = MakeSeries("IBM", "International Business Machines", 230, 400);
    ibm.m_strExchange = "NYQ";
    m_upstream.SetSeries(ibm);
    SFakeSeries fund = MakeSeries("FMAGX", "Fidelity Magellan Fund", 14, 300);
    fund.m_strType = "MUTUALFUND";
    fund.m_strExchange = "NAS";
    m_upstream.SetSeries(fund);
    m_upstream.SetSeries(MakeSeries("^GSPC", "S&P 500", 5000, 3));
    m_upstream.SetSeries(MakeSeries("MSFT", "Microsoft Corporation", 400, 400));
    Start({ "--upstream-rate", "1000" });

    // The longest span first (a year), then charts within it: one history, asked once.
    const SFetched chart = Get("second stock charts", "/sm/pg/I/IBM.gif");
    ASSERT_EQ(chart.m_nStatus, 200) << chart.m_strBody;
    const auto gif = DecodeGif(chart.m_strBody);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->m_nWidth, 480);
    const std::size_t histories = m_upstream.Count("/v8/finance/chart/IBM");
    EXPECT_EQ(histories, 2u) << "the quote (for the instrument) and the history";
    EXPECT_TRUE(DecodeGif(Get("stock charts", "/chart/x4_14-IBM-100D").m_strBody));
    EXPECT_TRUE(DecodeGif(Get("stock charts", "/chart/x4_14-IBM-20D").m_strBody));
    EXPECT_TRUE(DecodeGif(Get("stock charts", "/chart/x4_14-(IBM,MSFT)-6M").m_strBody));
    EXPECT_EQ(m_upstream.Count("/v8/finance/chart/IBM"), histories) << "the same history, within the cache time";
    EXPECT_TRUE(DecodeGif(Get("fund charts", "/sm/mfg/F/FMAGX.gif").m_strBody));
    EXPECT_EQ(Get("stock charts", "/chart/x4_14-FMAGX-100D").m_nStatus, 404) << "a fund is not in the company table";
    const SFetched today = Get("quotes and index charts", "/money/cgi-data/daily/mwnewsp.gif");
    ASSERT_EQ(today.m_nStatus, 200) << today.m_strBody;
    EXPECT_EQ(DecodeGif(today.m_strBody)->m_nWidth, 400);
    const SFetched tech =
        Get("technical charts", "/cgi-bin/askcharts.pl?symbol=IBM&type=Bar&size=640x480&moving1=50%20day"
                                "&moving2=None&moving3=None&time=6%20months&chart=rsi&rsi=14");
    const auto read = ClientReadTechPage("IBM", tech.m_strBody);
    ASSERT_TRUE(read) << tech.m_nStatus << tech.m_strBody;
    ASSERT_EQ(read->m_kept.size(), 3u);
    std::string image = read->m_kept[1].substr(read->m_kept[1].find("/cgi-bin/"));
    image.erase(image.find('"'));
    const SFetched panel = Get("technical charts", image);
    EXPECT_TRUE(DecodeGif(panel.m_strBody)) << image << " " << panel.m_nStatus << " " << panel.m_strBody;

    // Kept on disk: a new run asks only for the last bars.
    const std::string file = m_strDir + "/cache/tavrin/yahoo@127.0.0.1_" +
                             m_upstream.Url().substr(m_upstream.Url().rfind(':') + 1) + "/IBM.csv";
    struct stat info { };
    ASSERT_EQ(stat(file.c_str(), &info), 0) << file;
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    Start({ "--upstream-rate", "1000", "--cache-seconds", "0" });
    EXPECT_EQ(Get("stock charts", "/chart/x4_14-IBM-100D").m_nStatus, 200);
    const auto seen = m_upstream.Seen();
    const std::string& target = seen.back().m_strTarget;
    ASSERT_NE(target.find("period1="), std::string::npos) << target;
    const long long period1 = std::atoll(target.c_str() + target.find("period1=") + 8);
    EXPECT_EQ(period1 / 86400, ibm.m_days[ibm.m_days.size() - 2].m_nDay - 1) << "from the last complete day held";

    // A split: every close before the last day halves; the day asked again differs,
    // so the whole history is asked anew.
    for (auto& day : ibm.m_days) {
        day.m_dOpen /= 2;
        day.m_dHigh /= 2;
        day.m_dLow /= 2;
        day.m_dClose /= 2;
    }
    m_upstream.SetSeries(ibm);
    const std::size_t before = m_upstream.Count("/v8/finance/chart/IBM");
    EXPECT_EQ(Get("stock charts", "/chart/x4_14-IBM-100D").m_nStatus, 200);
    ASSERT_EQ(m_upstream.Count("/v8/finance/chart/IBM"), before + 2);
    const std::string whole = m_upstream.Seen().back().m_strTarget;
    EXPECT_LT(std::atoll(whole.c_str() + whole.find("period1=") + 8), period1 - 86400 * 100) << whole;
}

// The three lists come from the screeners, filtered by exchange code; an exchange
// with fewer stocks there gets shorter lists.
TEST_F(LiveSourceTest, SummariesComeFromTheScreenersByExchange)
{
    Start({ "--upstream-rate", "1000" });
    struct SCase {
        const char* page;
        const char* exchange;
        std::vector<std::string> volume, gainers, losers;
    };
    const std::vector<SCase> cases {
        { "nyset.html",
          "NYSE",
          { "F", "BAC", "T", "PFE", "KO", "GE", "XOM", "VZ", "WFC", "C" },
          { "GME", "PFE" },
          { "GE", "F" } },
        { "nasdaqt.html",
          "NASDAQ",
          { "NVDA", "AAPL", "SIRI", "IMNN" },
          { "SMCI", "PLTR", "SIRI", "MSTR" },
          { "NVAX", "IMNN", "INTC" } },
        { "amext.html", "AMEX", { "UAMY" }, { "UAMY" }, {} },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.page);
        const SFetched page =
            Get("market summary", std::string("/cgi-bin/htx.exe/dbcfiles/") + c.page + "?source=core/dbc");
        ASSERT_EQ(page.m_nStatus, 200) << page.m_strBody;
        const SReadSummary read = ClientReadSummaryPage(page.m_strBody);
        EXPECT_EQ(read.m_strExchange, c.exchange);
        const auto symbols = [](const std::vector<SReadSummaryRow>& rows) {
            std::vector<std::string> out;
            for (const auto& row : rows)
                out.push_back(row.m_strSymbol);
            return out;
        };
        EXPECT_EQ(symbols(read.m_volume), c.volume);
        EXPECT_EQ(symbols(read.m_gainers), c.gainers);
        EXPECT_EQ(symbols(read.m_losers), c.losers);
    }
    EXPECT_EQ(m_upstream.Count("/v1/finance/screener/"), 3u) << "one request a list, for every exchange";
    EXPECT_NE(m_upstream.Seen().back().m_strTarget.find("count=250"), std::string::npos);
}

// --check: what the source gives for each symbol, or why not.
TEST_F(LiveSourceTest, CheckSaysWhatCameBackForEachSymbol)
{
    const std::vector<std::string> base {
        "--source", "yahoo", "--upstream", m_upstream.Url(), "--upstream-rate", "1000"
    };
    auto args = base;
    for (const char* symbol : { "--check", "IBM", "indu", "XYZ", "MMX" })
        args.push_back(symbol);
    const SRun some = RunProgram(TAVRIN_SERVICES_PATH, args);
    EXPECT_EQ(some.m_nStatus, 1) << some.m_strErr;
    EXPECT_NE(some.m_strOut.find("IBM  last 232.65  change +2.25  high 233.10  low 229.95  volume 4,123,456  time "
                                 "Dec 15, 2026 16:00  INTERNATIONAL BUSINESS MACHINES CORPORATION\n"),
              std::string::npos)
        << some.m_strOut;
    EXPECT_NE(some.m_strOut.find("INDU (^DJI)  last 39310.60"), std::string::npos) << some.m_strOut;
    EXPECT_NE(some.m_strOut.find("XYZ  unknown: the source does not know this symbol (404 Not Found)\n"),
              std::string::npos)
        << some.m_strOut;
    EXPECT_NE(some.m_strOut.find("MMX  not asked: yahoo has no symbol for this index"), std::string::npos)
        << some.m_strOut;

    args = base;
    for (const char* symbol : { "--check", "IBM", "FMAGX" })
        args.push_back(symbol);
    EXPECT_EQ(RunProgram(TAVRIN_SERVICES_PATH, args).m_nStatus, 0);

    SFakeAnswer tooMany;
    tooMany.m_nStatus = 429;
    tooMany.m_strRetryAfter = "600";
    m_upstream.Push("IBM", tooMany);
    args = base;
    for (const char* symbol : { "--check", "IBM" })
        args.push_back(symbol);
    const SRun refused = RunProgram(TAVRIN_SERVICES_PATH, args);
    EXPECT_EQ(refused.m_nStatus, 1);
    EXPECT_NE(refused.m_strOut.find("IBM  refused: the source answered 429 Too Many Requests"), std::string::npos)
        << refused.m_strOut;
}

// Finnhub: the key goes in a header only; it is never in an address, the log or
// the process's command line. What its free plan lacks is "no chart" and an empty
// summary.
TEST_F(LiveSourceTest, FinnhubKeepsTheKeySecretAndAnswersWhatItHas)
{
    const std::string key = StartFinnhub({ "--upstream-rate", "1000" });

    std::string page = Quotes("AAPL+ZZZZ").m_strBody;
    const auto aapl = ClientReadQuoteRow("AAPL", page);
    ASSERT_TRUE(aapl) << page;
    EXPECT_EQ(aapl->m_strLast, "247.30");
    EXPECT_EQ(aapl->m_strChange, "-1.20");
    EXPECT_EQ(aapl->m_strHigh, "249.10");
    EXPECT_EQ(aapl->m_strLow, "246.05");
    EXPECT_EQ(aapl->m_strVolume, "") << "its quote has no volume";
    EXPECT_EQ(page.find("ZZZZ"), std::string::npos) << "all zeros: no quote";

    const SFetched summary = Get("market summary", "/cgi-bin/htx.exe/dbcfiles/nyset.html?source=core/dbc");
    EXPECT_EQ(summary.m_nStatus, 200);
    const SReadSummary read = ClientReadSummaryPage(summary.m_strBody);
    EXPECT_EQ(read.m_strExchange, "NYSE");
    EXPECT_TRUE(read.m_volume.empty() && read.m_gainers.empty() && read.m_losers.empty());
    EXPECT_EQ(Get("second stock charts", "/sm/pg/A/AAPL.gif").m_nStatus, 404);
    EXPECT_EQ(Get("technical charts", "/cgi-bin/askcharts.pl?symbol=AAPL").m_nStatus, 404);

    for (const auto& seen : m_upstream.Seen()) {
        EXPECT_EQ(seen.m_strToken, key);
        EXPECT_EQ(seen.m_strTarget.find(key), std::string::npos) << seen.m_strTarget;
    }
    const std::string commandLine = ReadText("/proc/" + std::to_string(m_program.m_pid) + "/cmdline");
    EXPECT_FALSE(commandLine.empty());
    EXPECT_EQ(commandLine.find(key), std::string::npos);
    Stop();
    const std::string log = Log();
    EXPECT_NE(log.find("finnhub: its free plan gives quotes only"), std::string::npos) << log;
    EXPECT_EQ(log.find(key), std::string::npos) << log;

    // A key from the environment that Finnhub refuses: said once, never shown.
    const std::string wrong = "wr0ngKeyFromTheEnvironment";
    setenv("TAVRIN_FINNHUB_KEY", wrong.c_str(), 1);
    Start({ "--upstream-rate", "1000", "--cache-seconds", "0" }, "finnhub");
    Quotes("AAPL");
    Quotes("AAPL+MSFT");
    Stop();
    const std::string refused = Log();
    EXPECT_EQ(Occurrences(refused, "finnhub refused the key (401 Unauthorized)"), 1u) << refused;
    EXPECT_EQ(refused.find(wrong), std::string::npos) << refused;
    for (const auto& seen : m_upstream.Seen())
        EXPECT_EQ(seen.m_strTarget.find(wrong), std::string::npos);
}

// Finnhub's refusals: 429 leaves the source alone for the back-off and the quote is
// asked again after it; 404 and 403 (a symbol the plan does not cover) are unknown.
TEST_F(LiveSourceTest, FinnhubBacksOffOnTooManyRequestsAndTakesRefusedSymbolsAsUnknown)
{
    StartFinnhub({ "--upstream-rate", "1000", "--source-wait", "8" });
    SFakeAnswer tooMany;
    tooMany.m_nStatus = 429;
    m_upstream.Push("finnhub:AAPL", tooMany);
    for (const auto& [symbol, status] : { std::pair { "GONE", 404 }, std::pair { "VOD.L", 403 } }) {
        SFakeAnswer refused;
        refused.m_nStatus = status;
        m_upstream.Push(std::string("finnhub:") + symbol, refused);
    }

    const auto start = Clock::now();
    std::string page = Quotes("AAPL+GONE+VOD.L").m_strBody;
    const double took = SecondsSince(start);
    const auto aapl = ClientReadQuoteRow("AAPL", page);
    ASSERT_TRUE(aapl) << page << Log();
    EXPECT_EQ(aapl->m_strLast, "247.30");
    EXPECT_FALSE(ClientReadQuoteRow("GONE", page)) << page;
    EXPECT_FALSE(ClientReadQuoteRow("VOD.L", page)) << page;
    EXPECT_GE(took, 1.0);
    EXPECT_LT(took, 8.0);
    std::vector<Clock::time_point> asked;
    for (const auto& seen : m_upstream.Seen())
        if (seen.m_strTarget.find("symbol=AAPL") != std::string::npos)
            asked.push_back(seen.m_at);
    ASSERT_EQ(asked.size(), 2u);
    const double gap = std::chrono::duration<double>(asked[1] - asked[0]).count();
    EXPECT_GE(gap, 1.0);
    EXPECT_LE(gap, 2.5);

    // Unknown symbols are kept as such for the cache time: a repeat asks nothing.
    const std::size_t before = m_upstream.Seen().size();
    Quotes("GONE+VOD.L");
    EXPECT_EQ(m_upstream.Seen().size(), before);
}

TEST_F(LiveSourceTest, AMissingOrBadKeyStopsTheStart)
{
    const std::string keyFile = Path("bad.key");
    std::ofstream(keyFile) << "not a key: spaces\n";
    for (const auto& [args, status] : std::vector<std::pair<std::vector<std::string>, int>> {
             { { "--source", "finnhub" }, 2 },
             { { "--source", "finnhub", "--api-key-file", keyFile }, 1 },
             { { "--source", "finnhub", "--api-key-file", Path("none.key") }, 1 },
         }) {
        const SRun run = RunProgram(TAVRIN_SERVICES_PATH, args);
        EXPECT_EQ(run.m_nStatus, status) << run.m_strErr;
        EXPECT_EQ(run.m_strErr.find("spaces"), std::string::npos) << "the file's text is not shown";
    }
}
