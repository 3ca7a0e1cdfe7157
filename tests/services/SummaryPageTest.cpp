// Market summary pages read the way the client reads them give the market's
// own top-ten lists.

#include "tests/services/ClientReading.h"
#include "services/FileMarket.h"
#include "tests/services/ServiceFixture.h"
#include "services/SummaryPage.h"

#include <fstream>

namespace {

// Checks that the row counts match before the loop, so it never indexes past either list. It then
// compares the five text fields of each row with the market's quote at the same rank, and
// SCOPED_TRACE tags each failure with its row index.
void ExpectSameRows(const std::vector<SReadSummaryRow>& read, const std::vector<SQuote>& market)
{
    ASSERT_EQ(read.size(), market.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].m_strSymbol, market[i].m_instrument.m_strSymbol);
        EXPECT_EQ(read[i].m_strLast, market[i].m_strLast);
        EXPECT_EQ(read[i].m_strChange, market[i].m_strChange);
        EXPECT_EQ(read[i].m_strPctChange, market[i].m_strPctChange);
        EXPECT_EQ(read[i].m_strVolume, market[i].m_strVolume);
    }
}

} // namespace

class SummaryPageTest : public CServicesTest { };

TEST_F(SummaryPageTest, EachExchangePageReadsAsTheMarketsTopTens)
{
    struct SCase {
        const char* page;
        EListing exchange;
    };
    const std::vector<SCase> cases { { "nyset.html", EListing::NYSE },
                                     { "nasdaqt.html", EListing::NASDAQ },
                                     { "amext.html", EListing::AMEX } };
    // Every exchange page is checked at three times of one day. Each time the expected lists are
    // worked out again from the quotes the market gives at that moment, so page and market must
    // agree whenever the page is drawn.
    for (const TimePoint at :
         { LocalTime(2026, 12, 15, 8, 0), LocalTime(2026, 12, 15, 11, 5), LocalTime(2026, 12, 15, 17, 0) }) {
        SetClock(at);
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.page);
            const SFetched page =
                Get(ERole::Summary, std::string("/cgi-bin/htx.exe/dbcfiles/") + c.page + "?source=core/dbc", true);
            ASSERT_EQ(page.m_nStatus, 200);
            EXPECT_NE(page.m_strBody.find("Market Summary"), std::string::npos);
            const std::string name = ListingName(c.exchange);
            // A page must name only its own exchange. For the NYSE page, "NYSE" is found in the
            // body while "NASDAQ" and "AMEX" are not.
            for (const char* other : { "NYSE", "NASDAQ", "AMEX" })
                EXPECT_EQ(page.m_strBody.find(other) != std::string::npos, name == other) << other;

            const SReadSummary read = ClientReadSummaryPage(page.m_strBody);
            EXPECT_EQ(read.m_strExchange, name);
            // The expected lists come from ranking the market's own quotes for this exchange at
            // the clock's time. Because of that, the page has to keep RankSummary's order, and the
            // volume list must be full at kSummaryRows.
            const SSummaryLists market = RankSummary(m_market->ListedQuotes(c.exchange, Now()));
            ASSERT_EQ(market.m_volume.size(), kSummaryRows);
            ExpectSameRows(read.m_volume, market.m_volume);
            ExpectSameRows(read.m_gainers, market.m_gainers);
            ExpectSameRows(read.m_losers, market.m_losers);
            // Checks the ranking itself. Volume and percentage gain fall from row to row. Losers
            // rise, so the largest fall comes first.
            for (std::size_t i = 1; i < market.m_gainers.size(); ++i) {
                EXPECT_GE(market.m_volume[i - 1].m_nVolume, market.m_volume[i].m_nVolume);
                EXPECT_GE(market.m_gainers[i - 1].m_dPctChange, market.m_gainers[i].m_dPctChange);
                EXPECT_LE(market.m_losers[i - 1].m_dPctChange, market.m_losers[i].m_dPctChange);
            }
        }
    }
}

TEST_F(SummaryPageTest, UnknownSummaryPageIsNotFound)
{
    // A page name other than the three exchange pages gets 404 and no summary text.
    const SFetched page = Get(ERole::Summary, "/cgi-bin/htx.exe/dbcfiles/tokyo.html?source=core/dbc");
    EXPECT_EQ(page.m_nStatus, 404);
    EXPECT_EQ(page.m_strBody.find("Market Summary"), std::string::npos);
}

// With the user's data, an exchange with fewer than ten stocks gets short lists,
// which the client reads section by section; one with none gets empty lists.
TEST(SummaryFromUserData, FewStocksGiveShortListsAndNoneGiveEmptyOnes)
{
    const std::string path = ::testing::TempDir() + "/summary_quotes.csv";
    // Two NYSE stocks and none listed on AMEX. The NYSE lists are therefore two rows long, short
    // of ten, and the AMEX lists are empty.
    std::ofstream(path) << "IBM,112,+1,113,110,100,NYSE\nGE,50,-1,51,49,200,NYSE\n";
    std::ostringstream log;
    auto market = std::make_shared<CFileMarket>(path, "", log);
    std::string error;
    ASSERT_TRUE(market->Load(error)) << error;
    // The page service is built straight on the file market, with a clock that reads the system
    // time. Handle is called directly, so no server or port is involved.
    CPageService pages(market, [] { return std::chrono::system_clock::now(); });
    const SReply nyse = pages.Handle("/cgi-bin/htx.exe/dbcfiles/nyset.html?source=core/dbc", "127.0.0.1", 1);
    EXPECT_EQ(nyse.m_nStatus, 200);
    const SReadSummary read = ClientReadSummaryPage(nyse.m_strBody);
    EXPECT_EQ(read.m_strExchange, "NYSE");
    ASSERT_EQ(read.m_volume.size(), 2u);
    // GE leads the volume list and the losers while IBM leads the gainers, so each list is ranked
    // on its own.
    EXPECT_EQ(read.m_volume[0].m_strSymbol, "GE");
    ASSERT_EQ(read.m_gainers.size(), 2u);
    EXPECT_EQ(read.m_gainers[0].m_strSymbol, "IBM");
    ASSERT_EQ(read.m_losers.size(), 2u);
    EXPECT_EQ(read.m_losers[0].m_strSymbol, "GE");

    // An exchange with no stocks in the file still gets 200 and its own name, with all three lists
    // empty.
    const SReply amex = pages.Handle("/cgi-bin/htx.exe/dbcfiles/amext.html?source=core/dbc", "127.0.0.1", 1);
    EXPECT_EQ(amex.m_nStatus, 200);
    const SReadSummary empty = ClientReadSummaryPage(amex.m_strBody);
    EXPECT_EQ(empty.m_strExchange, "AMEX");
    EXPECT_TRUE(empty.m_volume.empty() && empty.m_gainers.empty() && empty.m_losers.empty());
}
