// The user's own data: reading quotes and histories, clear errors naming the
// line, and the last good data kept in service.

#include "tests/services/ClientReading.h"
#include "services/FileMarket.h"
#include "services/PageService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

TEST(QuotesCsvTest, ReadsPricesInFractionsAndDecimals)
{
    const auto data = ParseQuotesCsv("symbol,last,change,high,low,volume\n"
                                     "# a comment\n"
                                     "ibm, 112 3/8 ,1 1/4,113,111 1/2,\"\"\n",
                                     1, 600);
    ASSERT_FALSE(data) << "a quoted volume is not a number";
    const auto good = ParseQuotesCsv("symbol,last,change,high,low,volume\n"
                                     "# a comment\n\n"
                                     "ibm, 112 3/8 ,1 1/4,113,111 1/2,1234567,NYSE,Intl Business Machines\r\n"
                                     "SPX,1390.25,-12.5,1400,1380.75,0,INDEX\n"
                                     "PENY,3/8,-1/16,1/2,5/16,1000\n",
                                     1, 600);
    ASSERT_TRUE(good) << good.error();
    ASSERT_EQ(good->m_quotes.size(), 3u);
    const SQuote& ibm = good->m_quotes[0];
    EXPECT_EQ(ibm.m_instrument.m_strSymbol, "IBM");
    EXPECT_EQ(ibm.m_instrument.m_strName, "INTL BUSINESS MACHINES");
    EXPECT_EQ(ibm.m_instrument.m_listing, EListing::NYSE);
    EXPECT_EQ(ibm.m_strLast, "112 3/8");
    EXPECT_EQ(ibm.m_strChange, "+1 1/4");
    EXPECT_EQ(ibm.m_strVolume, "1,234,567");
    EXPECT_NEAR(ibm.m_dPctChange, 1.25 / 111.125 * 100, 1e-9);
    EXPECT_EQ(good->m_quotes[1].m_strChange, "-12.5");
    EXPECT_EQ(good->m_quotes[2].m_instrument.m_listing, EListing::Unlisted);
    EXPECT_EQ(good->m_quotes[2].m_strLast, "0 3/8");
    EXPECT_EQ(good->m_quotes[2].m_strChange, "-1/16");
}

TEST(QuotesCsvTest, MalformedLinesAreNamedByNumber)
{
    struct SCase {
        const char* text;
        const char* message;
    };
    const std::vector<SCase> cases{
        {"IBM,112,1,113,111\n", "line 1: expected symbol,last,change"},
        {"IBM,112,1,113,111,100\nGE,abc,1,2,3,4\n", "line 2: the last price \"abc\""},
        {"IBM,112,1,113,111,100\n\nGE,50,one,2,3,4\n", "line 3: the change \"one\""},
        {"IBM,112,1,113,111,100\nIBM,112,1,113,111,100\n", "line 2: the symbol IBM is listed twice"},
        {"I/B,112,1,113,111,100\n", "line 1: the symbol \"I/B\""},
        {"IBM,112,1,113,111,-5\n", "line 1: the volume \"-5\""},
        {"IBM,112,1,113,111,5,LSE\n", "line 1: the exchange \"LSE\""},
        {"IBM,112 3/0,1,113,111,5\n", "line 1: the last price"},
        {"IBM,112,1,113 9/8,111,5\n", "line 1: the high"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto data = ParseQuotesCsv(c.text, 1, 600);
        ASSERT_FALSE(data);
        EXPECT_EQ(data.error().rfind(c.message, 0), 0u) << data.error();
    }
}

TEST(FileMarketTest, ServesTheFileReadsItAgainAndKeepsTheLastGoodData)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "tavrin_file_market";
    fs::remove_all(dir);
    fs::create_directories(dir / "history");
    const fs::path quotes = dir / "quotes.csv";
    std::ofstream(quotes) << "IBM,112 3/8,+1 1/4,113,111 1/2,1234500,NYSE\nGE,50,-1,51,49,200,NYSE\n";
    std::ofstream(dir / "history" / "IBM.csv") << "date,open,high,low,close,volume\n"
                                                  "2026-12-14,110,112,109,111 1/8,900000\n"
                                                  "2026-12-15,111,113,110,112 3/8,1234500\n";
    std::ostringstream log;
    // Looked at again at every reading, so the test needs no wait.
    auto market = std::make_shared<CFileMarket>(quotes.string(), (dir / "history").string(), log,
                                                std::chrono::steady_clock::duration::zero());
    std::string error;
    ASSERT_TRUE(market->Load(error)) << error;
    CPageService pages(market, [] { return std::chrono::system_clock::now(); });

    const auto readIbm = [&] {
        const SReply reply = pages.Handle("/money/quote/qc?symbols=IBM+GE", "127.0.0.1", 8611);
        std::string work = reply.m_strBody;
        return ClientReadQuoteRow("IBM", work);
    };
    ASSERT_TRUE(readIbm());
    EXPECT_EQ(readIbm()->m_strLast, "112 3/8");
    EXPECT_EQ(readIbm()->m_strChange, "+1 1/4");
    EXPECT_EQ(pages.Handle("/chart/x4_14-IBM-100D", "127.0.0.1", 8612).m_strContentType, "image/gif");
    EXPECT_EQ(pages.Handle("/chart/x4_14-GE-100D", "127.0.0.1", 8612).m_nStatus, 404); // no history file

    // Each new version of the file gets a later modification time of its own, whatever
    // the file system's clock granularity.
    auto rewrite = [&quotes](const char* text) {
        const fs::file_time_type before = fs::last_write_time(quotes);
        std::ofstream(quotes) << text;
        fs::last_write_time(quotes, before + std::chrono::seconds(2));
    };

    // A faulty file: the error names the line, and the old data stays.
    rewrite("IBM,115,+4,116,111,2000000,NYSE\nGE,fifty,-1,51,49,200,NYSE\n");
    EXPECT_EQ(readIbm()->m_strLast, "112 3/8");
    EXPECT_NE(log.str().find("line 2: the last price \"fifty\""), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("still serving the data read before"), std::string::npos);

    // Mended: the new data is served.
    rewrite("IBM,115,+4,116,111,2000000,NYSE\nGE,50,-1,51,49,200,NYSE\n");
    EXPECT_EQ(readIbm()->m_strLast, "115");
    EXPECT_EQ(readIbm()->m_strVolume, "2,000,000");
}

TEST(FileMarketTest, FirstReadingFailsWithTheLine)
{
    const std::string path = ::testing::TempDir() + "/bad_quotes.csv";
    std::ofstream(path) << "IBM,112,1,113,111,100\nGE,50\n";
    std::ostringstream log;
    CFileMarket market(path, "", log);
    std::string error;
    EXPECT_FALSE(market.Load(error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    CFileMarket missing(path + ".none", "", log);
    EXPECT_FALSE(missing.Load(error));
}

TEST(HistoryCsvTest, ReadsAndOrdersDaysAndRejectsBadDates)
{
    const auto bars = ParseHistoryCsv("2026-12-15,2,3,1,2 1/2,100\n2026-12-14,1,2,1,1 1/2,50\n");
    ASSERT_TRUE(bars) << bars.error();
    ASSERT_EQ(bars->size(), 2u);
    EXPECT_EQ((*bars)[0].m_nDay, DaysFromCivil({2026, 12, 14}));
    EXPECT_EQ((*bars)[1].m_dClose, 2.5);
    for (const char* bad : {"2026-13-01,1,1,1,1,1\n", "12/15/2026,1,1,1,1,1\n", "2026-12-15,1,1,1,x,1\n"}) {
        SCOPED_TRACE(bad);
        const auto parsed = ParseHistoryCsv(bad);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().rfind("line 1:", 0), 0u);
    }
}
