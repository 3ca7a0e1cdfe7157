// Chart requests without workers: the URL of one record, comparisons in runs of six
// selected rows, the technical chart URL token by token, and what each chart command
// queues and how many workers it wakes.

#include <gtest/gtest.h>

#include <functional>

#include "charts/ChartCommands.h"
#include "charts/CompareChartRequests.h"
#include "charts/PriceChartRequest.h"
#include "charts/TechChartRequest.h"
#include "tests/charts/ChartFixture.h"

namespace {

// --- the price chart of one record ----------------------------------------------------

struct CPriceCase {
    const char* name;
    const char* row;
    const char* duration;
    const char* unit;
    const char* url; // null: no request
    // The second stock URL. It is an empty string for index and fund charts, which have none, and
    // null only when url is null.
    const char* altUrl;
};

// Stock URLs end in the duration followed by the unit's first letter: 100 Days gives 100D and 30
// Weeks gives 30W. Empty settings leave nothing after the dash. The second URL files the chart
// under the symbol's first character, as in /m/msft.gif. Only INDU, COMPX and INX, matched
// case-sensitively, have index images on server 1. Funds use the FundChartHost override.
const CPriceCase kPriceCases[] = {
    { "StockWithDefaults", "IBM", "100", "Days", "http://charts.test:2/chart/x4_14-IBM-100D",
      "http://charts2.test:3/sm/pg/I/IBM.gif" },
    { "Weeks30", "IBM", "30", "Weeks", "http://charts.test:2/chart/x4_14-IBM-30W",
      "http://charts2.test:3/sm/pg/I/IBM.gif" },
    { "EmptySettingsAddNothing", "msft", "", "", "http://charts.test:2/chart/x4_14-msft-",
      "http://charts2.test:3/sm/pg/m/msft.gif" },
    { "Compx", "COMPX^", "100", "Days", "http://quotes.test:1/money/cgi-data/daily/mwnewnasd.gif", "" },
    { "Inx", "INX^", "100", "Days", "http://quotes.test:1/money/cgi-data/daily/mwnewsp.gif", "" },
    { "Indu", "INDU^", "100", "Days", "http://quotes.test:1/money/cgi-data/daily/mwnew.gif", "" },
    { "OtherIndexGetsNothing", "NYA.X^", "100", "Days", nullptr, nullptr },
    { "IndexSymbolsCompareCaseSensitively", "indu^", "100", "Days", nullptr, nullptr },
    { "Fund", "FMAGX$", "100", "Days", "http://funds.test:5/sm/mfg/F/FMAGX.gif", "" },
};

class PriceChartTest : public ChartFixture, public testing::WithParamInterface<CPriceCase> { };

TEST_P(PriceChartTest, UrlsAndTag)
{
    const CPriceCase& c = GetParam();
    m_doc.m_strChartDuration = c.duration;
    m_doc.m_strChartUnit = c.unit;
    // AddRow strips the trailing mark, so the record's symbol is the plain one, such as INDU.
    CStkTicker* ticker = AddRow(c.row);
    const auto request = PriceChartRequest(m_doc, *ticker);
    // A null url means PriceChartRequest gives no request, and nothing else is checked.
    if (!c.url) {
        EXPECT_FALSE(request);
        return;
    }
    ASSERT_TRUE(request);
    EXPECT_EQ(request->m_strURL.str(), c.url);
    EXPECT_EQ(request->m_strAltURL.str(), c.altUrl);
    // The tag is the stripped symbol plus ":CHART", for example "COMPX:CHART".
    EXPECT_EQ(request->m_strTag, ticker->m_strSymbol + ":CHART");
}

// Each case's name becomes its test name, so names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Charts, PriceChartTest, testing::ValuesIn(kPriceCases),
                         [](const testing::TestParamInfo<CPriceCase>& param) { return std::string(param.param.name); });

TEST_F(ChartFixture, ServerOverridesWinOverTheDocument)
{
    // The run override takes the place of server 2's address from the document, charts.test:2.
    SetRunOverride("Server2", "override.test:9");
    const auto request = PriceChartRequest(m_doc, *AddRow("IBM"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->m_strURL.str(), "http://override.test:9/chart/x4_14-IBM-100D");
}

// --- comparisons ----------------------------------------------------------------------

struct CCompareCase {
    const char* name;
    const char* rows;                                          // the selection in list order; "-" is a placeholder row
    std::vector<std::pair<std::string, std::string>> requests; // path after /chart/x4_14-, tag
};

// Index and fund rows are never compared, but inside a run they take one of the six places. So "A
// B INX^ C FMAGX$ D" closes the first run with only four symbols. A null row ends the selection,
// so T after "-" is never read.
const CCompareCase kCompareCases[] = {
    { "IndexRowAddsNothing", "IBM INX^ MSFT", { { "(IBM,MSFT)-100D", "IBM+MSFT:CHART" } } },
    { "EightStocksGiveTwoRequests",
      "A B C D E F G H",
      { { "(A,B,C,D,E,F)-100D", "A+B+C+D+E+F:CHART" }, { "(G,H)-100D", "G+H:CHART" } } },
    { "LeadingIndexAndFundRowsArePassedOver", "INX^ FMAGX$ IBM MSFT", { { "(IBM,MSFT)-100D", "IBM+MSFT:CHART" } } },
    { "IndexAndFundRowsCountTowardsSix",
      "A B INX^ C FMAGX$ D E F",
      { { "(A,B,C,D)-100D", "A+B+C+D:CHART" }, { "(E,F)-100D", "E+F:CHART" } } },
    { "AfterARunIndexRowsArePassedOverAgain",
      "A B C D E F INX^ COMPX^ G",
      { { "(A,B,C,D,E,F)-100D", "A+B+C+D+E+F:CHART" }, { "(G)-100D", "G:CHART" } } },
    { "OnlyIndexAndFundRowsGiveNothing", "INX^ FMAGX$ INDU^", {} },
    { "PlaceholderEndsTheSelection", "IBM MSFT - T", { { "(IBM,MSFT)-100D", "IBM+MSFT:CHART" } } },
};

class CompareChartTest : public ChartFixture, public testing::WithParamInterface<CCompareCase> { };

TEST_P(CompareChartTest, RunsOfSixSelectedRows)
{
    const CCompareCase& c = GetParam();
    CTickerSelection selection;
    std::istringstream words(c.rows);
    for (std::string row; words >> row;)
        selection.push_back(row == "-" ? nullptr : AddRow(row));
    const auto requests = CompareChartRequests(m_doc, selection);
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& request : requests) {
        // Comparisons never carry a second URL.
        EXPECT_TRUE(request->m_strAltURL.IsEmpty());
        const std::string prefix = "http://charts.test:2/chart/x4_14-";
        // rfind with position 0 is a starts-with test. ASSERT stops the test before substr runs on
        // a URL with another prefix.
        ASSERT_EQ(request->m_strURL.str().rfind(prefix, 0), 0u) << request->m_strURL.str();
        // The symbols sit in parentheses separated by commas, while the tag joins them with '+'.
        got.emplace_back(request->m_strURL.str().substr(prefix.size()), request->m_strTag.str());
    }
    EXPECT_EQ(got, c.requests);
}

INSTANTIATE_TEST_SUITE_P(Charts, CompareChartTest, testing::ValuesIn(kCompareCases),
                         [](const testing::TestParamInfo<CCompareCase>& param) {
                             return std::string(param.param.name);
                         });

// --- the technical chart URL ----------------------------------------------------------

const char kTechDefaults[] = "http://tech.test:6/cgi-bin/askcharts.pl?symbol=IBM&type=Bar&size=640x480"
                             "&moving1=50 day&moving2=100 day&moving3=200 day&time=6 months";

struct CTechCase {
    const char* name;
    std::function<void(CTechChartInf&)> change;
    const char* rest; // after kTechDefaults
};

// Indicator 0 gives vol, 1 obv, 3 rsi=14, 4 macd with m_strMacd as typed, and 5 roc=16-8. The
// record's default gives sto=15-1-5-5. Any other value, such as 6 or -2, gives an empty chart
// token, and only -1 stops the request altogether. Log scale adds &Name=logscale before the chart
// token.
const CTechCase kTechCases[] = {
    { "Defaults", [](CTechChartInf&) {}, "&chart=sto&sto=15-1-5-5" },
    { "LogScaleAndVolume",
      [](CTechChartInf& c) {
          c.m_bLogScale = TRUE;
          c.m_nIndicator = 0;
      },
      "&Name=logscale&chart=vol" },
    { "OnBalanceVolume", [](CTechChartInf& c) { c.m_nIndicator = 1; }, "&chart=obv" },
    { "Rsi", [](CTechChartInf& c) { c.m_nIndicator = 3; }, "&chart=rsi&rsi=14" },
    { "Macd8179",
      [](CTechChartInf& c) {
          c.m_nIndicator = 4;
          c.m_strMacd = "8-17-9";
      },
      "&chart=macd&macd=8-17-9" },
    { "RateOfChange", [](CTechChartInf& c) { c.m_nIndicator = 5; }, "&chart=roc&roc=16-8" },
    { "IndicatorOutOfRangeGivesAnEmptyValue", [](CTechChartInf& c) { c.m_nIndicator = 6; }, "&chart=" },
    { "NegativeIndicatorOtherThanNone", [](CTechChartInf& c) { c.m_nIndicator = -2; }, "&chart=" },
};

class TechChartUrlTest : public ChartFixture, public testing::WithParamInterface<CTechCase> { };

TEST_P(TechChartUrlTest, TokenByToken)
{
    CStkTicker* ticker = AddRow("IBM");
    // Edit() hands out the record's technical chart settings for change in place.
    GetParam().change(ticker->m_techChart.Edit());
    // TechChartRequest takes a pointer, so it can also be called with null, as tested below.
    const auto request = TechChartRequest(ticker);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->m_strURL.str(), std::string(kTechDefaults) + GetParam().rest);
    // Technical requests are tagged "TECH GRAPH:" followed by the symbol, unlike price charts.
    EXPECT_EQ(request->m_strTag.str(), "TECH GRAPH:IBM");
    EXPECT_TRUE(request->m_strAltURL.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Charts, TechChartUrlTest, testing::ValuesIn(kTechCases),
                         [](const testing::TestParamInfo<CTechCase>& param) { return std::string(param.param.name); });

// The texts are copied verbatim, spaces included, with no URL encoding: "9 months" goes in as it
// stands.
TEST_F(ChartFixture, TechChartTextsGoInAsTyped)
{
    CStkTicker* ticker = AddRow("IBM");
    ticker->m_techChart.Edit().m_strTimeHorizon = "9 months";
    ticker->m_techChart.Edit().m_strChartType = "Line";
    ticker->m_techChart.Edit().m_strMovAvg2 = "None";
    EXPECT_EQ(TechChartURL(*ticker).str(),
              "http://tech.test:6/cgi-bin/askcharts.pl?symbol=IBM&type=Line&size=640x480"
              "&moving1=50 day&moving2=None&moving3=200 day&time=9 months&chart=sto&sto=15-1-5-5");
}

TEST_F(ChartFixture, NoIndicatorOrNoTickerMakesNoTechRequest)
{
    // The '!' mark sets indicator -1, the one value that stops a request; -2 still gives one with
    // an empty chart token.
    EXPECT_FALSE(TechChartRequest(AddRow("IBM!")));
    EXPECT_FALSE(TechChartRequest(nullptr));
}

// --- the commands: what they queue and how many workers they wake ----------------------

enum class ECommand { GetChart, RefreshGraphs, CompareCharts, GetSelectedTech, GetAllTech, RequestTechNull };

struct CCommandCase {
    const char* name;
    ECommand command;
    const char* rows; // the portfolio; every row selected in this order
    // Assigned to the feed's m_nWorkers; no threads are started.
    int workers;
    std::vector<std::string> tags;
    // The semaphore count the command must leave behind, that is, how many workers it woke.
    int released;
};

// RefreshGraphs queues five charts but wakes only two workers when two exist. GetAllTech wakes one
// per request, so three requests with two workers give a count of 3. GetChart skips an index with
// no chart image but still queues a fund row.
const CCommandCase kCommandCases[] = {
    { "RefreshGraphsIndexAndStock", ECommand::RefreshGraphs, "INDU^ IBM", 8, { "INDU:CHART", "IBM:CHART" }, 2 },
    { "RefreshGraphsWakesNoMoreThanTheWorkers",
      ECommand::RefreshGraphs,
      "A B C D E",
      2,
      { "A:CHART", "B:CHART", "C:CHART", "D:CHART", "E:CHART" },
      2 },
    { "GetChartSkipsOtherIndexes", ECommand::GetChart, "NYA.X^ FMAGX$ IBM", 8, { "FMAGX:CHART", "IBM:CHART" }, 2 },
    { "GetChartOfAnIndexWithoutChartWakesNobody", ECommand::GetChart, "NYA.X^", 8, {}, 0 },
    { "CompareEightStocks", ECommand::CompareCharts, "A B C D E F G H", 8, { "A+B+C+D+E+F:CHART", "G+H:CHART" }, 2 },
    { "CompareWithoutStocksWakesNobody", ECommand::CompareCharts, "INX^ INDU^", 8, {}, 0 },
    { "GetAllTechSkipsNoIndicatorAndWakesOnePerRequest",
      ECommand::GetAllTech,
      "IBM T! MSFT",
      8,
      { "TECH GRAPH:IBM", "TECH GRAPH:MSFT" },
      2 },
    { "GetSelectedTechTakesIndexAndFundRows",
      ECommand::GetSelectedTech,
      "INDU^ FMAGX$",
      8,
      { "TECH GRAPH:INDU", "TECH GRAPH:FMAGX" },
      2 },
    { "GetAllTechOneWakeUpEachEvenBeyondTheWorkers",
      ECommand::GetAllTech,
      "A B C",
      2,
      { "TECH GRAPH:A", "TECH GRAPH:B", "TECH GRAPH:C" },
      3 },
    { "RequestTechOfNoTicker", ECommand::RequestTechNull, "IBM", 8, {}, 0 },
};

class ChartCommandTest : public ChartFixture, public testing::WithParamInterface<CCommandCase> { };

TEST_P(ChartCommandTest, QueuesAndWakes)
{
    const CCommandCase& c = GetParam();
    const CTickerSelection selection = AddRows(c.rows);
    m_feed->m_nWorkers = c.workers;
    // A fresh semaphore for each case, so its count afterwards is exactly the number of releases
    // the command made.
    m_feed->m_hSemaphore = std::make_shared<CSemaphore>(16);
    CChartCommands charts(m_doc, *m_feed);
    int queued = 0;
    switch (c.command) {
    case ECommand::GetChart: queued = charts.GetChart(selection); break;
    case ECommand::RefreshGraphs: queued = charts.RefreshGraphs(); break;
    case ECommand::CompareCharts: queued = charts.CompareCharts(selection); break;
    case ECommand::GetSelectedTech: queued = charts.GetSelectedTechCharts(selection); break;
    case ECommand::GetAllTech: queued = charts.GetAllTechCharts(); break;
    // RequestTechChart reports success as a bool, which is turned into a count to compare like the
    // other commands.
    case ECommand::RequestTechNull: queued = charts.RequestTechChart(nullptr) ? 1 : 0; break;
    }
    EXPECT_EQ(QueuedTags(), c.tags);
    EXPECT_EQ(queued, static_cast<int>(c.tags.size()));
    // Every queued request is counted as outstanding, since no worker runs to answer it.
    EXPECT_EQ(m_feed->m_nOutstanding, static_cast<int>(c.tags.size()));
    EXPECT_EQ(m_feed->m_hSemaphore->Count(), c.released);
    // Queuing chart requests must not mark the document as modified.
    EXPECT_FALSE(m_doc.IsModified());
}

INSTANTIATE_TEST_SUITE_P(Charts, ChartCommandTest, testing::ValuesIn(kCommandCases),
                         [](const testing::TestParamInfo<CCommandCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(ChartFixture, RefreshGraphsQueuesTheUrlsOfEachRecord)
{
    AddRows("INDU^ IBM");
    // A temporary CChartCommands is enough, because the requests are stored on the document.
    CChartCommands(m_doc, *m_feed).RefreshGraphs();
    ASSERT_EQ(m_doc.m_arrRequests.size(), 2u);
    // Requests are kept in portfolio order, so the index row added first comes first.
    EXPECT_EQ(m_doc.m_arrRequests[0]->m_strURL.str(), "http://quotes.test:1/money/cgi-data/daily/mwnew.gif");
    EXPECT_EQ(m_doc.m_arrRequests[1]->m_strURL.str(), "http://charts.test:2/chart/x4_14-IBM-100D");
    EXPECT_EQ(m_doc.m_arrRequests[1]->m_strAltURL.str(), "http://charts2.test:3/sm/pg/I/IBM.gif");
}

TEST_F(ChartFixture, GetChartStopsAtAPlaceholderRow)
{
    CTickerSelection selection = AddRows("IBM MSFT");
    // The null entry sits between IBM and MSFT, so MSFT is never reached.
    selection.insert(selection.begin() + 1, nullptr);
    CChartCommands(m_doc, *m_feed).GetChart(selection);
    EXPECT_EQ(QueuedTags(), std::vector<std::string> { "IBM:CHART" });
}

} // namespace
