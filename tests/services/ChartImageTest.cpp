// Chart images are real GIF files of every kind the client asks for, and the
// stock chart server sends the client to its second server for symbols it does
// not list.

#include "services/ChartRequests.h"
#include "services/Charts.h"
#include "tests/services/ServiceFixture.h"
#include "services/Universe.h"

class ChartImageTest : public CServicesTest { };

// Expected sizes by kind: the quote server's market charts are 400x240, single-stock charts
// 480x320, comparisons 480x300, and funds 480x260 on either server.
TEST_F(ChartImageTest, EveryChartKindIsAGifThatGiflibReadsBack)
{
    struct SCase {
        ERole role;
        const char* target;
        int width, height;
    };
    const std::vector<SCase> cases {
        { ERole::Quote, "/money/cgi-data/daily/mwnew.gif", 400, 240 },
        { ERole::Quote, "/money/cgi-data/daily/mwnewsp.gif", 400, 240 },
        { ERole::Quote, "/money/cgi-data/daily/mwnewnasd.gif", 400, 240 },
        { ERole::StockChart, "/chart/x4_14-IBM-100D", 480, 320 },
        { ERole::StockChart, "/chart/x4_14-IBM-20W", 480, 320 },
        { ERole::StockChart, "/chart/x4_14-T-50M", 480, 320 },
        { ERole::StockChart, "/chart/x4_14-IBM-2600D", 480, 320 },
        { ERole::StockChart, "/chart/x4_14-(IBM,MSFT)-100D", 480, 300 },
        { ERole::StockChart, "/chart/x4_14-(IBM,MSFT,T,F,GE,KO)-30W", 480, 300 },
        { ERole::SecondStockChart, "/sm/pg/I/IBM.gif", 480, 320 },
        { ERole::SecondStockChart, "/sm/pg/F/FMAGX.gif", 480, 260 },
        { ERole::SecondStockChart, "/sm/pg/I/INDU.gif", 480, 320 },
        { ERole::FundChart, "/sm/mfg/F/FMAGX.gif", 480, 260 },
    };
    // The clock is set three times, twice on one day and once four days later (a Saturday,
    // counting from the Monday in the aggregate test below), so every chart must still decode
    // whatever the trading calendar says.
    for (const TimePoint at :
         { LocalTime(2026, 12, 15, 9, 30), LocalTime(2026, 12, 15, 11, 5), LocalTime(2026, 12, 19, 12, 0) }) {
        SetClock(at);
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.target);
            const SFetched image = Get(c.role, c.target, true);
            ASSERT_EQ(image.m_nStatus, 200) << image.m_strBody;
            EXPECT_EQ(image.m_strContentType, "image/gif");
            // DecodeGif reads the image back and gives its dimensions, or nothing when the body is
            // not a readable GIF.
            const auto info = DecodeGif(image.m_strBody);
            ASSERT_TRUE(info);
            EXPECT_EQ(info->m_nWidth, c.width);
            EXPECT_EQ(info->m_nHeight, c.height);
        }
    }
}

TEST_F(ChartImageTest, SymbolsOutsideTheCompanyTableAreReportedForTheSecondServer)
{
    // A fund, an index and an unlisted stock: the first server does not list them,
    // the second draws them.
    std::string unlisted;
    // Takes the last unlisted symbol of the simulated universe; the assertion below requires at
    // least one to exist.
    for (const auto& model : SimulatedUniverse())
        if (model.m_instrument.m_listing == EListing::Unlisted)
            unlisted = model.m_instrument.m_strSymbol;
    ASSERT_FALSE(unlisted.empty());
    // ZQXW is in no table, so the first server refuses it like the others, but the second server
    // draws no image for it.
    for (const std::string& symbol : { std::string("FMAGX"), std::string("INDU"), unlisted, std::string("ZQXW") }) {
        SCOPED_TRACE(symbol);
        const SFetched first = Get(ERole::StockChart, "/chart/x4_14-" + symbol + "-100D");
        ASSERT_TRUE(first.m_bOk);
        EXPECT_NE(first.m_strBody.find("not found in company table"), std::string::npos);
        // The second server's path files the symbol under its first letter, e.g.
        // "/sm/pg/F/FMAGX.gif".
        const SFetched second = Get(ERole::SecondStockChart, "/sm/pg/" + symbol.substr(0, 1) + "/" + symbol + ".gif");
        EXPECT_EQ(DecodeGif(second.m_strBody).has_value(), symbol != "ZQXW");
    }
    // One unlisted member is enough for a comparison chart to get the same message.
    const SFetched comparison = Get(ERole::StockChart, "/chart/x4_14-(IBM,FMAGX)-100D");
    EXPECT_NE(comparison.m_strBody.find("not found in company table"), std::string::npos);
}

TEST(ChartPathTest, ParsesDurationsUnitsAndComparisons)
{
    struct SCase {
        const char* path;
        std::vector<std::string> symbols;
        int count;
        EChartUnit unit;
    };
    // An empty count defaults to 100, an empty unit to days, and a lower-case unit letter is
    // accepted.
    const std::vector<SCase> good {
        { "IBM-100D", { "IBM" }, 100, EChartUnit::Days },
        { "IBM-30W", { "IBM" }, 30, EChartUnit::Weeks },
        { "IBM-50m", { "IBM" }, 50, EChartUnit::Months },
        { "IBM-D", { "IBM" }, 100, EChartUnit::Days }, // empty duration
        { "IBM-20", { "IBM" }, 20, EChartUnit::Days }, // empty unit
        { "NYA.X-10D", { "NYA.X" }, 10, EChartUnit::Days },
        { "(IBM,MSFT)-100D", { "IBM", "MSFT" }, 100, EChartUnit::Days },
    };
    for (const SCase& c : good) {
        SCOPED_TRACE(c.path);
        const auto chart = ParseStockChartPath(c.path);
        ASSERT_TRUE(chart) << chart.error();
        EXPECT_EQ(chart->m_symbols, c.symbols);
        EXPECT_EQ(chart->m_nCount, c.count);
        EXPECT_EQ(chart->m_unit, c.unit);
    }
    // These are refused: a zero count; 2601 days, 521 weeks and 121 months; an unclosed list;
    // seven symbols (six pass in the image test); an empty symbol; a blank inside a symbol; and a
    // doubled unit letter.
    for (const char* bad : { "IBM-100X", "IBM-0D", "IBM-2601D", "IBM-521W", "IBM-121M", "(IBM,MSFT-100D",
                             "(A,B,C,D,E,F,G)-10D", "(IBM,)-10D", "-100D", "IB M-100D", "IBM-100DD" }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseStockChartPath(bad));
    }
}

TEST(ChartAggregateTest, WeeksAndMonthsGatherTheirDays)
{
    // Monday 2026-12-07 to Friday 2026-12-18, closes 1..10.
    std::vector<SBar> days;
    double close = 1;
    // Only trading days get bars, so the two weeks give ten bars whose closes run 1 to 10, with
    // high one above and low one below.
    for (int d = DaysFromCivil({ 2026, 12, 7 }); d <= DaysFromCivil({ 2026, 12, 18 }); ++d)
        if (IsTradingDay(d)) {
            days.push_back({ d, close, close + 1, close - 1, close, 100 });
            close += 1;
        }
    const auto weeks = Aggregate(days, EChartUnit::Weeks);
    ASSERT_EQ(weeks.size(), 2u);
    // The first week is its first five days: it opens at 1, closes at 5, and spans low 0 to high 6
    // with volume 5 x 100.
    EXPECT_EQ(weeks[0].m_dOpen, 1);
    EXPECT_EQ(weeks[0].m_dClose, 5);
    EXPECT_EQ(weeks[0].m_dHigh, 6);
    EXPECT_EQ(weeks[0].m_dLow, 0);
    EXPECT_EQ(weeks[0].m_nVolume, 500);
    // A week's bar carries the day of its last trading day, here the second Friday.
    EXPECT_EQ(weeks[1].m_nDay, DaysFromCivil({ 2026, 12, 18 }));
    // All ten days fall in one month, so they give a single bar.
    EXPECT_EQ(Aggregate(days, EChartUnit::Months).size(), 1u);
}
