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
    // The sixth field here is an empty quoted string, which must be refused as a volume even
    // though the other fields are valid.
    const auto data = ParseQuotesCsv("symbol,last,change,high,low,volume\n"
                                     "# a comment\n"
                                     "ibm, 112 3/8 ,1 1/4,113,111 1/2,\"\"\n",
                                     1, 600);
    ASSERT_FALSE(data) << "a quoted volume is not a number";
    // This text shows what is accepted: a comment and a blank line are skipped, and padded fields
    // and a CRLF ending are read. Rows may have six, seven or eight fields, the last two being an
    // exchange and a name.
    const auto good = ParseQuotesCsv("symbol,last,change,high,low,volume\n"
                                     "# a comment\n\n"
                                     "ibm, 112 3/8 ,1 1/4,113,111 1/2,1234567,NYSE,Intl Business Machines\r\n"
                                     "SPX,1390.25,-12.5,1400,1380.75,0,INDEX\n"
                                     "PENY,3/8,-1/16,1/2,5/16,1000\n",
                                     1, 600);
    ASSERT_TRUE(good) << good.error();
    ASSERT_EQ(good->m_quotes.size(), 3u);
    const SQuote& ibm = good->m_quotes[0];
    // The lower-case "ibm" is read back upper-cased, and so is the name.
    EXPECT_EQ(ibm.m_instrument.m_strSymbol, "IBM");
    EXPECT_EQ(ibm.m_instrument.m_strName, "INTL BUSINESS MACHINES");
    EXPECT_EQ(ibm.m_instrument.m_listing, EListing::NYSE);
    EXPECT_EQ(ibm.m_strLast, "112 3/8");
    // A change written without a sign gets a "+", and its fraction stays in fractional form.
    EXPECT_EQ(ibm.m_strChange, "+1 1/4");
    // The volume gets thousands separators: 1234567 becomes 1,234,567.
    EXPECT_EQ(ibm.m_strVolume, "1,234,567");
    // The percent change is taken against the previous close, which is last minus change: 112.375
    // - 1.25 = 111.125, and 1.25 / 111.125 * 100 ≈ 1.125.
    EXPECT_NEAR(ibm.m_dPctChange, 1.25 / 111.125 * 100, 1e-9);
    EXPECT_EQ(good->m_quotes[1].m_strChange, "-12.5");
    // A row without an exchange column is Unlisted.
    EXPECT_EQ(good->m_quotes[2].m_instrument.m_listing, EListing::Unlisted);
    // A bare fraction of a price gains a whole part of 0, while the change -1/16 keeps none.
    EXPECT_EQ(good->m_quotes[2].m_strLast, "0 3/8");
    EXPECT_EQ(good->m_quotes[2].m_strChange, "-1/16");
}

// A spreadsheet's CSV: quoted names with commas, doubled quotes and line ends, and
// symbols with '-' and '^', served so that the client reads them.
TEST(QuotesCsvTest, ReadsSpreadsheetCsvAndAnySymbolThePagesCarry)
{
    const auto data = ParseQuotesCsv("Symbol,Last,Change,High,Low,Volume,Exchange,Name\r\n"
                                     "BRK-B,412.50,+1.25,413,410,3456789,NYSE,\"Berkshire Hathaway, Inc. Class B\"\r\n"
                                     "^DJI,39000.10,-12.5,39100,38900,0,INDEX, \"Dow \"\"Industrials\"\"\" \r\n"
                                     "BRK.A,\"620,000\",0,620000,620000,12,NYSE,\"Berkshire\nClass A\"\n"
                                     "# a comment after a record that spans two lines\n"
                                     "EURUSD=X,1.0825,-0.0010,1.09,1.08,0,OTC\n",
                                     1, 600);
    ASSERT_FALSE(data) << "a thousands separator in a price is not a price";
    // Using rfind at position 0 makes this a prefix check: the error must start with the line and
    // the field.
    EXPECT_EQ(data.error().rfind("line 4: the last price \"620,000\"", 0), 0u) << data.error();

    // This is the same text with the price written as 620000, so every other feature of it must
    // parse.
    const std::string text = "Symbol,Last,Change,High,Low,Volume,Exchange,Name\r\n"
                             "BRK-B,412.50,+1.25,413,410,3456789,NYSE,\"Berkshire Hathaway, Inc. Class B\"\r\n"
                             "^DJI,39000.10,-12.5,39100,38900,0,INDEX, \"Dow \"\"Industrials\"\"\" \r\n"
                             "BRK.A,620000,0,620000,620000,12,NYSE,\"Berkshire\nClass A\"\n"
                             "# a comment after a record that spans two lines\n"
                             "EURUSD=X,1.0825,-0.0010,1.09,1.08,0,OTC\n";
    const auto good = ParseQuotesCsv(text, 1, 600);
    ASSERT_TRUE(good) << good.error();
    ASSERT_EQ(good->m_quotes.size(), 4u);
    EXPECT_EQ(good->m_quotes[0].m_instrument.m_strSymbol, "BRK-B");
    // A comma inside quotes stays part of the name.
    EXPECT_EQ(good->m_quotes[0].m_instrument.m_strName, "BERKSHIRE HATHAWAY, INC. CLASS B");
    EXPECT_EQ(good->m_quotes[1].m_instrument.m_strSymbol, "^DJI");
    // Doubled quotes read as a single quote, and the spaces outside the quoted field are dropped.
    EXPECT_EQ(good->m_quotes[1].m_instrument.m_strName, "DOW \"INDUSTRIALS\"");
    // A line break inside quotes is kept in the name, and the comment line after that record is
    // still skipped.
    EXPECT_EQ(good->m_quotes[2].m_instrument.m_strName, "BERKSHIRE\nCLASS A");
    EXPECT_EQ(good->m_quotes[3].m_instrument.m_strSymbol, "EURUSD=X");

    // Served and read back the way the client reads a quote row.
    const std::string path = ::testing::TempDir() + "/spreadsheet_quotes.csv";
    // The file is written in binary mode so that the CRLF endings reach it unchanged.
    std::ofstream(path, std::ios::binary) << text;
    std::ostringstream log;
    // An empty history path gives a market with quotes only.
    auto market = std::make_shared<CFileMarket>(path, "", log);
    std::string error;
    ASSERT_TRUE(market->Load(error)) << error;
    CPageService pages(market, [] { return std::chrono::system_clock::now(); });
    // %5E is the URL-encoded '^' and '+' separates symbols, so this asks for BRK-B and ^DJI.
    std::string page = pages.Handle("/money/quote/qc?symbols=BRK-B+%5EDJI", "127.0.0.1", 8611).m_strBody;
    const auto brk = ClientReadQuoteRow("BRK-B", page);
    ASSERT_TRUE(brk) << page;
    EXPECT_EQ(brk->m_strLast, "412.50");
    EXPECT_EQ(brk->m_strVolume, "3,456,789");
    const auto dji = ClientReadQuoteRow("^DJI", page);
    ASSERT_TRUE(dji) << page;
    EXPECT_EQ(dji->m_strChange, "-12.5");
}

TEST(QuotesCsvTest, MalformedLinesAreNamedByNumber)
{
    struct SCase {
        const char* text;
        const char* message;
    };
    const std::vector<SCase> cases {
        { "IBM,112,1,113,111\n", "line 1: expected symbol,last,change" },
        { "IBM,112,1,113,111,100\nGE,abc,1,2,3,4\n", "line 2: the last price \"abc\"" },
        { "IBM,112,1,113,111,100\n\nGE,50,one,2,3,4\n", "line 3: the change \"one\"" },
        { "IBM,112,1,113,111,100\nIBM,112,1,113,111,100\n", "line 2: the symbol IBM is listed twice" },
        { "I/B,112,1,113,111,100\n", "line 1: the symbol \"I/B\"" },
        { "IBM,112,1,113,111,-5\n", "line 1: the volume \"-5\"" },
        { "IBM,112,1,113,111,5,LSE\n", "line 1: the exchange \"LSE\"" },
        { "IBM,112 3/0,1,113,111,5\n", "line 1: the last price" },
        { "IBM,112,1,113 9/8,111,5\n", "line 1: the high" },
        { "IBM,112,1,113,111,5,NYSE,\"Intl Business\n\nGE,50,1,51,49,5\n", "line 1: a quoted field is not closed" },
        { "IBM,112,1,113,111,5\nGE,50,1,51,49,5,NYSE,\"General\" Electric\n",
          "line 2: text follows the closing quote" },
        { "IBM,112,1,113,111,5\nBRK/B,50,1,51,49,5\n", "line 2: the symbol \"BRK/B\"" },
        { "IBM,112,1,113,111,5\nA+B,50,1,51,49,5\n", "line 2: the symbol \"A+B\"" },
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
    // The folder is removed first, so a previous run's files cannot leak into this one.
    const fs::path dir = fs::path(::testing::TempDir()) / "tavrin_file_market";
    fs::remove_all(dir);
    fs::create_directories(dir / "history");
    const fs::path quotes = dir / "quotes.csv";
    // The quote file has no header line; its first row is the data the later checks expect to
    // survive a bad rewrite.
    std::ofstream(quotes) << "IBM,112 3/8,+1 1/4,113,111 1/2,1234500,NYSE\nGE,50,-1,51,49,200,NYSE\n";
    // Only IBM has a history file, so GE's chart can find none.
    std::ofstream(dir / "history" / "IBM.csv") << "date,open,high,low,close,volume\n"
                                                  "2026-12-14,110,112,109,111 1/8,900000\n"
                                                  "2026-12-15,111,113,110,112 3/8,1234500\n";
    // The market writes its messages to this stream, and the test reads them back after the faulty
    // rewrite.
    std::ostringstream log;
    // Looked at again at every reading, so the test needs no wait.
    auto market = std::make_shared<CFileMarket>(quotes.string(), (dir / "history").string(), log,
                                                std::chrono::steady_clock::duration::zero());
    std::string error;
    ASSERT_TRUE(market->Load(error)) << error;
    CPageService pages(market, [] { return std::chrono::system_clock::now(); });

    // Each call goes through the page service again, so with the zero interval every call rereads
    // the file if it has changed. The body is copied into a local string before ClientReadQuoteRow
    // reads it.
    const auto readIbm = [&] {
        const SReply reply = pages.Handle("/money/quote/qc?symbols=IBM+GE", "127.0.0.1", 8611);
        std::string work = reply.m_strBody;
        return ClientReadQuoteRow("IBM", work);
    };
    ASSERT_TRUE(readIbm());
    EXPECT_EQ(readIbm()->m_strLast, "112 3/8");
    EXPECT_EQ(readIbm()->m_strChange, "+1 1/4");
    // The chart is drawn from the IBM history file and served as a GIF.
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
    // The faulty file would have made IBM's last price 115; the old 112 3/8 shows that nothing
    // from it was taken, not even its good first row.
    EXPECT_EQ(readIbm()->m_strLast, "112 3/8");
    EXPECT_NE(log.str().find("line 2: the last price \"fifty\""), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("still serving the data read before"), std::string::npos);

    // Mended: the new data is served.
    rewrite("IBM,115,+4,116,111,2000000,NYSE\nGE,50,-1,51,49,200,NYSE\n");
    // After the mend, the new price is served and the volume 2000000 is formatted as 2,000,000.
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
    // A path that does not exist also makes Load fail; the same error string is reused.
    CFileMarket missing(path + ".none", "", log);
    EXPECT_FALSE(missing.Load(error));
}

TEST(HistoryCsvTest, ReadsAndOrdersDaysAndRejectsBadDates)
{
    // The days are given newest first and come back sorted by day; no header line is needed.
    const auto bars = ParseHistoryCsv("2026-12-15,2,3,1,2 1/2,100\n2026-12-14,1,2,1,1 1/2,50\n");
    ASSERT_TRUE(bars) << bars.error();
    ASSERT_EQ(bars->size(), 2u);
    EXPECT_EQ((*bars)[0].m_nDay, DaysFromCivil({ 2026, 12, 14 }));
    // The close 2 1/2 reads as 2.5.
    EXPECT_EQ((*bars)[1].m_dClose, 2.5);
    // 2024 is a leap year, so its February 29 is valid and March 1 is the next day; the quoted
    // date is also accepted.
    const auto leap = ParseHistoryCsv("2024-02-29,1,1,1,1,1\n\"2024-03-01\",1,1,1,1,1\n");
    ASSERT_TRUE(leap) << leap.error();
    EXPECT_EQ((*leap)[0].m_nDay + 1, (*leap)[1].m_nDay);
    for (const char* bad : { "2026-13-01,1,1,1,1,1\n", "12/15/2026,1,1,1,1,1\n", "2026-12-15,1,1,1,x,1\n",
                             "2026-02-30,1,1,1,1,1\n", "2026-02-29,1,1,1,1,1\n", "2026-04-31,1,1,1,1,1\n" }) {
        SCOPED_TRACE(bad);
        const auto parsed = ParseHistoryCsv(bad);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().rfind("line 1:", 0), 0u);
    }
}
