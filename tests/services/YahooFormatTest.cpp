// Yahoo's chart and screener answers read into quotes, bars and lists, from
// fixtures in the shapes its public clients record; the symbol map; the
// exchange's clock.

#include "services/SymbolMap.h"
#include "services/YahooFormat.h"
#include "tests/services/FakeUpstream.h"

#include <gtest/gtest.h>

namespace {

SQuote QuoteOfFixture(const std::string& name)
{
    const auto chart = ReadYahooChart(Fixture(name));
    EXPECT_TRUE(chart) << chart.error();
    const auto quote = YahooQuote(*chart);
    EXPECT_TRUE(quote);
    return quote.value_or(SQuote {});
}

} // namespace

TEST(YahooFormatTest, QuotesOfStocksIndexesAndFunds)
{
    struct SCase {
        const char* fixture;
        const char* last;
        const char* change;
        const char* high;
        const char* low;
        const char* volume;
        const char* name;
        EListing listing;
    };
    // The change is from the session before the last trade's (not from
    // chartPreviousClose, the close before the window); an index's day values
    // come from its session bar, given twice (the later entry stands).
    const std::vector<SCase> cases {
        { "yahoo-chart-IBM-5d.json", "232.65", "+2.25", "233.10", "229.95", "4,123,456",
          "INTERNATIONAL BUSINESS MACHINES CORPORATION", EListing::NYSE },
        { "yahoo-chart-DJI-5d.json", "39310.60", "+90.50", "39400.20", "39150.30", "412,345,678",
          "DOW JONES INDUSTRIAL AVERAGE", EListing::Index },
        { "yahoo-chart-FMAGX-5d.json", "14.39", "-0.08", "14.39", "14.39", "0", "FIDELITY MAGELLAN FUND",
          EListing::Fund },
        // nulls: a day without values, a session bar without a close; no day values
        { "yahoo-chart-NUL-5d.json", "50.25", "+0.25", kMissingValue, kMissingValue, kMissingValue, "NULL VALUES INC.",
          EListing::NASDAQ },
        // no bars at all: no previous close to change from
        { "yahoo-chart-NEWCO-5d.json", "12.50", kMissingValue, kMissingValue, kMissingValue, kMissingValue,
          "NEWCO HOLDINGS", EListing::NYSE },
        // no price, time or day values in the meta: the last bar's
        { "yahoo-chart-MISS-5d.json", "7.85", "+0.45", "7.90", "7.35", kMissingValue, "MISSING FIELDS CORP",
          EListing::AMEX },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        const SQuote q = QuoteOfFixture(c.fixture);
        EXPECT_EQ(q.m_strLast, c.last);
        EXPECT_EQ(q.m_strChange, c.change);
        EXPECT_EQ(q.m_strHigh, c.high);
        EXPECT_EQ(q.m_strLow, c.low);
        EXPECT_EQ(q.m_strVolume, c.volume);
        EXPECT_EQ(q.m_instrument.m_strName, c.name);
        EXPECT_EQ(q.m_instrument.m_listing, c.listing);
    }
    // The time of the last trade, in the exchange's time: Dec 15, 2026 16:00.
    const SQuote ibm = QuoteOfFixture("yahoo-chart-IBM-5d.json");
    EXPECT_EQ(ibm.m_nDay, DaysFromCivil({ 2026, 12, 15 }));
    EXPECT_EQ(ibm.m_nMinuteOfDay, 16 * 60);
    EXPECT_NEAR(ibm.m_dPctChange, 2.25 / 230.4 * 100, 1e-9);
}

TEST(YahooFormatTest, AnswersWithoutAChartSayWhy)
{
    struct SCase {
        std::string body;
        const char* error;
    };
    const std::vector<SCase> cases {
        { Fixture("yahoo-outage.html"), "an HTML page, not JSON" },
        { Fixture("yahoo-chart-404.json"), "Not Found: No data found, symbol may be delisted" },
        { Fixture("yahoo-invalid-crumb.json"), "holds no chart" },
        { "{\"chart\":{\"result\":[],\"error\":null}}", "holds no chart" },
        { "{\"chart\":{\"result\":[{\"meta\":{\"regularMarketPrice\":1", "not JSON" },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 40));
        const auto chart = ReadYahooChart(c.body);
        ASSERT_FALSE(chart);
        EXPECT_NE(chart.error().find(c.error), std::string::npos) << chart.error();
    }
    // A chart of odd values: text where numbers go, negative prices: left out, not trusted.
    const auto odd =
        ReadYahooChart("{\"chart\":{\"result\":[{\"meta\":{\"regularMarketPrice\":\"12\",\"symbol\":\"X\"},"
                       "\"timestamp\":[1797345000,\"x\"],\"indicators\":{\"quote\":[{\"close\":[-3,4]}]}}]}}");
    ASSERT_TRUE(odd) << odd.error();
    EXPECT_FALSE(odd->m_price);
    EXPECT_TRUE(YahooDailyBars(*odd).empty());
    EXPECT_FALSE(YahooQuote(*odd));
}

TEST(YahooFormatTest, ScreenersGiveQuotesWithTheirListings)
{
    const auto actives = ReadYahooScreener(Fixture("yahoo-screener-most_actives.json"));
    ASSERT_TRUE(actives) << actives.error();
    ASSERT_EQ(actives->size(), 19u);
    const SQuote& nvda = actives->front();
    EXPECT_EQ(nvda.m_instrument.m_strSymbol, "NVDA");
    EXPECT_EQ(nvda.m_instrument.m_listing, EListing::NASDAQ);
    EXPECT_EQ(nvda.m_strLast, "141.20");
    EXPECT_EQ(nvda.m_strChange, "+2.30");
    EXPECT_EQ(nvda.m_strPctChange, "+1.66%");
    EXPECT_EQ(nvda.m_nVolume, 312000000);
    EXPECT_EQ((*actives)[2].m_instrument.m_listing, EListing::Unlisted) << "SPY trades on NYSE Arca";
    // Numbers given as {"raw": ..., "fmt": ...} read the same.
    const auto losers = ReadYahooScreener(Fixture("yahoo-screener-day_losers.json"));
    ASSERT_TRUE(losers) << losers.error();
    EXPECT_EQ(losers->front().m_strLast, "1.12");
    EXPECT_EQ(losers->front().m_strChange, "-0.08");
    EXPECT_EQ(losers->front().m_strPctChange, "-6.67%");
    EXPECT_EQ(losers->front().m_strVolume, "8,000,000");
    EXPECT_FALSE(ReadYahooScreener(Fixture("yahoo-outage.html")));
}

TEST(YahooFormatTest, AMinuteChartGivesTheSessionSoFar)
{
    std::string body = "{\"chart\":{\"result\":[{\"meta\":{\"symbol\":\"^GSPC\",\"gmtoffset\":-18000,"
                       "\"chartPreviousClose\":4990.5},\"timestamp\":[";
    const long long open = 1797345000; // Dec 15, 2026 9:30 EST
    body += std::to_string(open) + "," + std::to_string(open + 60) + "," + std::to_string(open + 180) +
            "],\"indicators\":{\"quote\":[{\"close\":[5000.0,null,5003.5]}]}}]}}";
    const auto chart = ReadYahooChart(body);
    ASSERT_TRUE(chart) << chart.error();
    const auto intraday = YahooIntraday(*chart);
    ASSERT_TRUE(intraday);
    EXPECT_EQ(intraday->m_nDay, DaysFromCivil({ 2026, 12, 15 }));
    EXPECT_EQ(intraday->m_dPreviousClose, 4990.5);
    EXPECT_EQ(intraday->m_prices, (std::vector<double> { 5000.0, 5000.0, 5000.0, 5003.5 }));
}

TEST(SymbolMapTest, OurSymbolsAsTheSourcesAskThem)
{
    CSymbolMap yahoo = CSymbolMap::Yahoo();
    ASSERT_FALSE(yahoo.AddMapFile("# ours,theirs\nVOD.L,VOD.L\n\"iux\",^DJU\nMYFUND,0P0000XTS7\n"));
    struct SCase {
        const char* ours;
        std::optional<std::string> yahoo;
        std::optional<std::string> finnhub;
    };
    const std::vector<SCase> cases {
        { "IBM", "IBM", "IBM" },
        { "ibm", "IBM", "IBM" },
        { "$INDU", "^DJI", std::nullopt },
        { "INX", "^GSPC", std::nullopt },
        { "COMPX", "^IXIC", std::nullopt },
        { "NYA.X", "^NYA", std::nullopt },
        { "XAX.X", "^XAX", std::nullopt },
        { "WSX.X", "^W5000", std::nullopt },
        { "OEX", "^OEX", std::nullopt },
        { "MMX", std::nullopt, std::nullopt },
        { "VLE.X", std::nullopt, std::nullopt },
        { "IUX", "^DJU", std::nullopt }, // mapped by the user
        { "BRK.B", "BRK-B", "BRK.B" },
        { "VOD.L", "VOD.L", "VOD.L" }, // mapped to itself by the user
        { "MYFUND", "0P0000XTS7", "MYFUND" },
        { "FMAGX", "FMAGX", "FMAGX" },
        { "EURUSD=X", "EURUSD=X", "EURUSD=X" },
        { "A/B", std::nullopt, std::nullopt },
        { "../x", std::nullopt, std::nullopt },
        { "", std::nullopt, std::nullopt },
    };
    const CSymbolMap finnhub = CSymbolMap::Finnhub();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.ours);
        EXPECT_EQ(yahoo.SourceSymbol(c.ours), c.yahoo);
        EXPECT_EQ(finnhub.SourceSymbol(c.ours), c.finnhub);
    }
    for (const char* bad : { "IBM\n", "IBM,IBM,X\n", "IBM,I B M\n", "IBM,\"unclosed\n", ",IBM\n" }) {
        SCOPED_TRACE(bad);
        CSymbolMap map = CSymbolMap::Yahoo();
        const auto error = map.AddMapFile(bad);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->rfind("line 1: ", 0), 0u) << *error;
    }
}

TEST(ExchangeClockTest, EasternTimeAndFixedOffsets)
{
    // 2026: summer time from March 8 (2:00 EST = 7:00 UTC) to November 1 (2:00 EDT = 6:00 UTC).
    const long long march8 = DaysFromCivil({ 2026, 3, 8 }) * 86400LL;
    const long long november1 = DaysFromCivil({ 2026, 11, 1 }) * 86400LL;
    EXPECT_EQ(UsEasternOffset(march8 + 7 * 3600 - 1), -5 * 3600);
    EXPECT_EQ(UsEasternOffset(march8 + 7 * 3600), -4 * 3600);
    EXPECT_EQ(UsEasternOffset(november1 + 6 * 3600 - 1), -4 * 3600);
    EXPECT_EQ(UsEasternOffset(november1 + 6 * 3600), -5 * 3600);
    EXPECT_EQ(UsEasternOffset(DaysFromCivil({ 2026, 12, 15 }) * 86400LL), -5 * 3600);
    // A moment shortly after midnight UTC is the evening before in New York.
    const SLocalMoment at = MomentAtOffset(DaysFromCivil({ 2026, 12, 16 }) * 86400LL + 120, -5 * 3600);
    EXPECT_EQ(at.m_nDay, DaysFromCivil({ 2026, 12, 15 }));
    EXPECT_EQ(at.m_nMinuteOfDay, 19 * 60 + 2);
    const SLocalMoment before1970 = MomentAtOffset(-1, 0);
    EXPECT_EQ(before1970.m_nDay, -1);
    EXPECT_EQ(before1970.m_nMinuteOfDay, 1439);
}
