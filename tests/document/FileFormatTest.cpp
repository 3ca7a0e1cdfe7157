/*
 * Pins the saved byte layout against hand-built CBytes sequences and checks how reading treats old
 * schemas, unsupported versions and unknown record schemas. Helpers build a new ticker record, the
 * base fields of an older record, and a trade record from their fields. Tests compare hex dumps,
 * so a mismatch shows which bytes differ. Most tests save through Saved, reopen through Open via a
 * temporary file, and compare the bytes saved again with the first save.
 */
#include "tests/document/DocumentFixture.h"

namespace {
// Writes each byte as two upper-case hex digits and a space; the four-character buffer holds those
// three plus the terminator.
std::string Hex(const std::string& bytes)
{
    std::string out;
    char buffer[4];
    for (unsigned char c : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X ", c);
        out += buffer;
    }
    return out;
}

// A record of schema 2 for a symbol with no quote, as a new record stores it.
CBytes NewTickerRecord(const std::string& symbol, std::int32_t chartSchema = 0)
{
    // For "IBM" this totals 113 bytes: five integers (20), the symbol (4), eight empty strings
    // (8), two integers (8), the chart schema (4), seven chart strings (43), two more strings (18)
    // and two integers (8).
    CBytes b;
    b.I32(2).I32(0).I32(0).I32(15).I32(0).Str(symbol);
    for (int i = 0; i < 8; ++i)
        b.Str("");
    b.I32(0).I32(0);
    // The chart part carries its own schema word, so a record of schema 2 can hold chart settings
    // of another schema, as record D does with -1.
    b.I32(chartSchema).Str("Bar").Str("50 day").Str("100 day").Str("200 day").Str("12-25-9").Str("16-8").Str("14");
    b.Str("15-1-5-5").Str("6 months").I32(2).I32(0);
    return b;
}

// The base fields of a ticker record after its schema word.
CBytes BaseFields(const std::string& symbol, const std::string& last)
{
    CBytes b;
    // Every string here is short, so each length takes a single byte.
    b.I32(1).I32(1).I32(15).I32(2).Str(symbol).Str(last).Str("+1/8").Str("1,200").Str("13").Str("12");
    b.Str("Mon Dec 14 10:00:00 2026").Str("20").Str("10").I32(0);
    return b;
}

CBytes Trade(std::int32_t schema, const std::string& date)
{
    CBytes b;
    // A trade record with the given schema word and date; the other fields are fixed.
    b.I32(schema).Str(date).Str("12 1/2").Str("100").Str("").Str("$1250.00").I32(0);
    return b;
}
} // namespace

TEST_F(DocumentTest, NewDocumentBytesMatchTheWorkedExample)
{
    CTavrinDoc doc;
    std::string bytes = Saved(doc);
    // Spelled out byte by byte, independently of InitialSettings. std::string with an explicit
    // length is needed because the literals contain zero bytes, which would otherwise end them
    // early; 16 + 11 + 26 = 53.
    const std::string first53 =
        CBytes()
            .Raw(std::string("\x01\x00\x00\x00\xA0\xBB\x0D\x00\x00\x00\x00\x00\x01\x00\x00\x00", 16))
            .Raw("\x04"
                 "9:30"
                 "\x05"
                 "16:30")
            .Raw(std::string("\xA0\xBB\x0D\x00\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                             "\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00",
                             26))
            .str();
    ASSERT_EQ(first53.size(), 53u);
    EXPECT_EQ(Hex(bytes.substr(0, 53)), Hex(first53));
    // A new document is the settings followed by a ticker count of zero.
    EXPECT_EQ(Hex(bytes), Hex(InitialSettings().I32(0).str()));
}

TEST_F(DocumentTest, NewTickerRecordIs113Bytes)
{
    CTavrinDoc doc;
    doc.m_arrTickers.push_back(std::make_unique<CStkTicker>("IBM"));
    std::string bytes = Saved(doc);
    std::string record = NewTickerRecord("IBM").str();
    ASSERT_EQ(record.size(), 113u);
    // The settings, a ticker count of 1, then the record.
    EXPECT_EQ(Hex(bytes), Hex(InitialSettings().I32(1).Raw(record).str()));
}

TEST_F(DocumentTest, SaveAndReloadKeepsEveryStoredMember)
{
    CTavrinDoc doc;
    doc.m_bSkipWeekends = TRUE;
    doc.m_nUpdateMode = 2;
    doc.m_strMarketOpen = "10:00";
    doc.m_strMarketClose = "15:45";
    doc.m_nUpdateInterval = 120000;
    doc.m_nMaxPerRequest = 7;
    doc.m_bAskBeforeDelete = TRUE;
    doc.m_bAutoSave = TRUE;
    doc.m_bUpperCase = FALSE;
    doc.m_strProxyHost = "proxy.local";
    doc.m_strProxyPort = "3128";
    doc.m_bUseProxy = TRUE;
    doc.m_strServerAddr[0] = "10.1.2.3";
    doc.m_strServerAddr[1] = "quotes.example:8080";
    doc.m_nAlertFrequency = 1;
    doc.m_nAlertType = 4;
    doc.m_nAlertRepeat = 30;
    doc.m_strAlertWave = "/home/me/ding.wav";
    doc.m_strChartDuration = "6";
    doc.m_strChartUnit = "Months";
    doc.m_strChartDir = "/home/me/charts/";
    doc.m_nPriceFormat = 1;

    // These bytes are not UTF-8, and the checks below require them to come back unchanged.
    auto ticker = std::make_unique<CStkTicker>("Soci\xE9t\xE9"); // bytes of the original's code page
    ticker->m_bIndex = TRUE;
    ticker->m_bAlert = TRUE;
    ticker->m_lvItem.iImage = 3;
    ticker->m_strLast = "12 3/8";
    ticker->m_strChange = "-1/4";
    ticker->m_strPctChange = "-2.0%";
    ticker->m_strVolume = "1,234,500";
    ticker->m_strHigh = "13";
    ticker->m_strLow = "12 1/8";
    ticker->m_strLastUpdated = "Wed Dec 16 10:15:00 2026";
    ticker->m_strHighTarget = "14";
    ticker->m_strLowTarget = "11 \xE2\x82\xAC"; // typed text is UTF-8
    ticker->m_bMutualFund = TRUE;
    ticker->m_nSharesOnHand = 100;
    CTechChartInf& chart = ticker->m_techChart.Edit();
    chart.m_strChartType = "Candle";
    chart.m_strTimeHorizon = "24 months";
    chart.m_nIndicator = 5;
    chart.m_bLogScale = TRUE;
    chart.m_strMovAvg1 = std::string(300, 'm'); // a two-byte length
    for (int i = 0; i < 3; ++i) {
        auto trade = std::make_unique<CTradeInf>();
        trade->m_strDate = "12/1" + std::to_string(i) + "/26";
        trade->m_strPrice = "12 1/2";
        trade->m_strShares = "100";
        trade->m_strCommission = i == 1 ? "" : "9.95";
        trade->m_strAmount = "$1259.95";
        trade->m_nBuySell = i % 2;
        trade->m_strGain = "5.000000";
        ticker->m_arrTrades.push_back(std::move(trade));
    }
    doc.m_arrTickers.push_back(std::move(ticker));
    doc.m_arrTickers.push_back(std::make_unique<CStkTicker>("IBM"));

    std::string saved = Saved(doc);
    CTavrinDoc loaded;
    ASSERT_TRUE(Open(loaded, saved));
    EXPECT_TRUE(m_messages.empty());
    // Saving the loaded document again gives the same bytes. The checks after it show what is not
    // stored: the price format, the third address, the percent change, shares on hand and trade
    // gains.
    EXPECT_EQ(Saved(loaded), saved);
    EXPECT_EQ(loaded.m_nPriceFormat, 0) << "the price format is not in the file";
    EXPECT_EQ(loaded.m_strServerAddr[2].str(), "127.0.0.1:8612") << "only the first two addresses are stored";

    ASSERT_EQ(loaded.m_arrTickers.size(), 2u);
    const CStkTicker& t = *loaded.m_arrTickers[0];
    EXPECT_EQ(t.m_strSymbol.str(), "Soci\xE9t\xE9");
    EXPECT_EQ(t.m_lvItem.iImage, 3);
    EXPECT_EQ(t.m_strLowTarget.str(), "11 \xE2\x82\xAC");
    EXPECT_TRUE(t.m_strPctChange.IsEmpty());
    EXPECT_EQ(t.m_nSharesOnHand, 0u);
    ASSERT_EQ(t.m_arrTrades.size(), 3u);
    EXPECT_TRUE(t.m_arrTrades[1]->m_strCommission.IsEmpty());
    EXPECT_EQ(t.m_arrTrades[1]->m_nBuySell, 1);
    EXPECT_TRUE(t.m_arrTrades[0]->m_strGain.IsEmpty());
    EXPECT_EQ(t.m_techChart.Get().m_strMovAvg1.GetLength(), 300);
    EXPECT_TRUE(t.m_techChart.HoldsOwn());
    // Record IBM was never edited, so after loading it still points at the shared defaults.
    EXPECT_FALSE(loaded.m_arrTickers[1]->m_techChart.HoldsOwn()) << "default chart settings are shared, not copied";
    EXPECT_EQ(loaded.m_strChartDir.str(), "/home/me/charts/");
    EXPECT_EQ(loaded.m_nUpdateInterval, 120000);
}

TEST_F(DocumentTest, ChartSettingsThatDifferFromTheDefaultsInAnyOneFieldAreKept)
{
    // Each case changes one field of record A's chart, while record B keeps the defaults.
    const struct {
        const char* field;
        void (*change)(CTechChartInf&);
    } cases[] = {
        { "the first text", [](CTechChartInf& c) { c.m_strChartType = "Line"; } },
        { "a text of the same length", [](CTechChartInf& c) { c.m_strRsi = "15"; } },
        { "the last text", [](CTechChartInf& c) { c.m_strTimeHorizon = "6 monthz"; } },
        { "the last number", [](CTechChartInf& c) { c.m_bLogScale = TRUE; } },
    };
    for (const auto& test : cases) {
        CTavrinDoc doc;
        doc.m_arrTickers.push_back(std::make_unique<CStkTicker>("A"));
        // Edit gives A its own writable settings; B, added afterwards, stays on the shared
        // defaults.
        test.change(doc.m_arrTickers[0]->m_techChart.Edit());
        doc.m_arrTickers.push_back(std::make_unique<CStkTicker>("B"));
        const std::string saved = Saved(doc);
        CTavrinDoc loaded;
        ASSERT_TRUE(Open(loaded, saved)) << test.field;
        ASSERT_EQ(loaded.m_arrTickers.size(), 2u) << test.field;
        EXPECT_TRUE(loaded.m_arrTickers[0]->m_techChart.Get() == doc.m_arrTickers[0]->m_techChart.Get()) << test.field;
        EXPECT_FALSE(loaded.m_arrTickers[1]->m_techChart.HoldsOwn()) << test.field;
        EXPECT_EQ(Saved(loaded), saved) << test.field;
    }
}

TEST_F(DocumentTest, OldSchemasLoadAndComeBackInTheCurrentLayout)
{
    // The settings, then a ticker count of 4.
    CBytes file = InitialSettings().I32(4);
    file.I32(0).Raw(BaseFields("A", "1").str());  // schema 0: no trades
    file.I32(-1).Raw(BaseFields("B", "2").str()); // schema -1: the same
    // The schema 1 record is followed by a trade count of 2 and two trades of schemas 0 and -1.
    file.I32(1).Raw(BaseFields("C", "3").str()).I32(2).Raw(Trade(0, "1/2/97").str()).Raw(Trade(-1, "1/3/97").str());
    file.Raw(NewTickerRecord("D", -1).str()); // schema 2, with chart settings of schema -1
    // Bytes after the last record are never read.
    file.Raw("trailing bytes are ignored");

    CTavrinDoc doc;
    ASSERT_TRUE(Open(doc, file.str()));
    EXPECT_TRUE(m_messages.empty());
    ASSERT_EQ(doc.m_arrTickers.size(), 4u);
    EXPECT_EQ(doc.m_arrTickers[0]->m_nSchema, 0);
    EXPECT_EQ(doc.m_arrTickers[1]->m_nSchema, -1);
    EXPECT_EQ(doc.m_arrTickers[2]->m_arrTrades.size(), 2u);
    EXPECT_EQ(doc.m_arrTickers[2]->m_arrTrades[1]->m_nSchema, -1);
    // Record C carries no chart part, yet it gets the default chart type.
    EXPECT_EQ(doc.m_arrTickers[2]->m_techChart.Get().m_strChartType.str(), "Bar");
    EXPECT_EQ(doc.m_arrTickers[1]->m_strLastUpdated.str(), "Mon Dec 14 10:00:00 2026");
    EXPECT_EQ(doc.m_arrTickers[3]->m_techChart.Get().m_nSchema, -1);
    EXPECT_EQ(doc.m_arrTickers[3]->m_techChart.Get().m_strChartType.str(), "Bar");

    CTavrinDoc again;
    // Saving rewrites every record as schema 2, and a second round gives the same bytes.
    ASSERT_TRUE(Open(again, Saved(doc)));
    for (const auto& ticker : again.m_arrTickers)
        EXPECT_EQ(ticker->m_nSchema, 2);
    EXPECT_EQ(again.m_arrTickers[2]->m_arrTrades.size(), 2u);
    EXPECT_EQ(Saved(again), Saved(doc));
}

TEST_F(DocumentTest, VersionZeroKeepsTheChartStringsAlreadyInTheDocument)
{
    CTavrinDoc doc;
    doc.m_strChartDuration = "3";
    doc.m_strChartUnit = "Weeks";
    doc.m_strChartDir = "/charts/";
    // For versions 0 and -1, InitialSettings leaves out the three chart strings, so the document's
    // own values must survive the open.
    for (std::int32_t version : { 0, -1 }) {
        ASSERT_TRUE(Open(doc, InitialSettings(version).I32(1).Raw(NewTickerRecord("IBM").str()).str()));
        EXPECT_EQ(doc.m_strChartDuration.str(), "3");
        EXPECT_EQ(doc.m_strChartUnit.str(), "Weeks");
        EXPECT_EQ(doc.m_strChartDir.str(), "/charts/");
        ASSERT_EQ(doc.m_arrTickers.size(), 1u);
    }
}

TEST_F(DocumentTest, UnsupportedVersionsLeaveAnEmptyPortfolioAndTheSettings)
{
    // Versions above 1 or below -1 are refused.
    for (std::int32_t version : { 2, -2, 0x7FFFFFFF }) {
        CTavrinDoc doc;
        doc.m_arrTickers.push_back(std::make_unique<CStkTicker>("OLD"));
        doc.m_nMaxPerRequest = 3;
        CBytes file = InitialSettings();
        std::string bytes = file.str();
        // Only the version word changes; the rest stays valid settings.
        bytes.replace(0, 4, CBytes().I32(version).str());
        // The settings are not read at all, so the file's 5 never replaces 3.
        EXPECT_TRUE(Open(doc, bytes)) << "the open still succeeds";
        EXPECT_EQ(m_messages, std::vector<std::string> { "Unsupported document" });
        EXPECT_TRUE(doc.m_arrTickers.empty());
        EXPECT_EQ(doc.m_nMaxPerRequest, 3);
        EXPECT_TRUE(doc.IsPartlyRead()) << "not to be saved over the file";
    }
}

TEST_F(DocumentTest, UnknownRecordSchemasAreReportedAndReadOn)
{
    struct Case {
        const char* name;
        std::string records;
        std::vector<std::string> messages;
        size_t tickers;
    };
    const Case cases[] = {
        // The bad ticker keeps its defaults; the next bytes are read as the next ticker.
        { "ticker",
          CBytes().I32(3).Raw(NewTickerRecord("IBM").str()).str(),
          { "Unable to read ticker information." },
          2 },
        { "trade",
          CBytes().I32(1).Raw(BaseFields("A", "1").str()).I32(2).I32(7).Raw(Trade(0, "1/2/97").str()).str(),
          { "Unable to read trade information." },
          1 },
        { "chart settings",
          CBytes().I32(2).Raw(BaseFields("A", "1").str()).I32(0).I32(1).I32(2).Str("x").str(),
          { "Unable to read techincal chart information." },
          1 },
    };
    for (const auto& c : cases) {
        CTavrinDoc doc;
        // Only the ticker case expects a second record.
        std::int32_t count = c.tickers == 2 ? 2 : 1;
        EXPECT_TRUE(Open(doc, InitialSettings().I32(count).Raw(c.records).str())) << c.name;
        EXPECT_EQ(m_messages, c.messages) << c.name;
        EXPECT_EQ(doc.m_arrTickers.size(), c.tickers) << c.name;
        EXPECT_TRUE(doc.IsPartlyRead()) << c.name << ": what follows the record was not read as written";
    }

    CTavrinDoc doc;
    // Nothing past schema word 3 is read for the first record, which keeps its defaults and an
    // empty symbol; the record that follows becomes the second ticker.
    Open(doc, InitialSettings().I32(2).I32(3).Raw(NewTickerRecord("IBM").str()).str());
    ASSERT_EQ(doc.m_arrTickers.size(), 2u);
    EXPECT_EQ(doc.m_arrTickers[0]->m_nSchema, 3);
    EXPECT_TRUE(doc.m_arrTickers[0]->m_strSymbol.IsEmpty());
    EXPECT_EQ(doc.m_arrTickers[1]->m_strSymbol.str(), "IBM");

    CTavrinDoc trades;
    // The trade with schema 7 reads nothing past its schema word, so the trade bytes after it
    // become the second trade.
    Open(trades, InitialSettings()
                     .I32(1)
                     .I32(1)
                     .Raw(BaseFields("A", "1").str())
                     .I32(2)
                     .I32(7)
                     .Raw(Trade(0, "1/2/97").str())
                     .str());
    ASSERT_EQ(trades.m_arrTickers[0]->m_arrTrades.size(), 2u);
    EXPECT_EQ(trades.m_arrTickers[0]->m_arrTrades[0]->m_nSchema, 7);
    EXPECT_TRUE(trades.m_arrTickers[0]->m_arrTrades[0]->m_strDate.IsEmpty());
    EXPECT_EQ(trades.m_arrTickers[0]->m_arrTrades[1]->m_strDate.str(), "1/2/97");
}
