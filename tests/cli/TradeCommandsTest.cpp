// tavrin-cli trades and trade on real portfolio files: what they print, what reaches
// the file, and what they refuse.

#include "tests/cli/CliFixture.h"

#include <QDir>

#include <ctime>

#include "tests/support/FullFileSystem.h"
#include "tests/support/PortfolioBuilder.h"

namespace {

class TradeCommandsTest : public CliTest {
protected:
    // Saves a portfolio of one ticker holding the trades in the order given.
    QString WritePortfolio(const char* name, const char* symbol, const std::vector<CTradeSpec>& trades)
    {
        CTavrinDoc doc;
        CPortfolioBuilder portfolio(doc);
        portfolio.Ticker(symbol);
        for (const CTradeSpec& trade : trades)
            portfolio.Trade(trade);
        EXPECT_TRUE(doc.OnSaveDocument(Path(name).toStdString()));
        return Path(name);
    }

    static std::vector<std::string> StoredDates(const QString& path)
    {
        CTavrinDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(path.toStdString()));
        std::vector<std::string> dates;
        for (const auto& trade : doc.m_arrTickers[0]->m_arrTrades)
            dates.push_back(trade->m_strDate.str());
        return dates;
    }

    static std::string Today()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local {};
        localtime_r(&now, &local);
        char text[16];
        std::strftime(text, sizeof text, "%m/%d/%y", &local);
        return text;
    }
};

} // namespace

TEST_F(TradeCommandsTest, TradeRecordsWhatTheDialogWouldAndTradesListsItInDateOrder)
{
    ASSERT_EQ(Run({ "new", Path("p.tvn"), "IBM", "MSFT" }).status, 0);
    CRun bought = Run({ "trade", Path("p.tvn"), "IBM", "buy", "--shares", "100", "--price", "12 1/2", "--commission",
                        "10", "--date", "06/15/98" });
    ASSERT_EQ(bought.status, 0) << bought.err;
    EXPECT_EQ(bought.out, "Date      Buy     Sell  Shares  Amount    Cum. Gain  Comm\n"
                          "06/15/98  12 1/2        100     $1260.00             10\n"
                          "IBM - Shares on Hand: 100\n");

    CTavrinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("p.tvn").toStdString()));
    ASSERT_EQ(doc.m_arrTickers[0]->m_arrTrades.size(), 1u);
    const CTradeInf& stored = *doc.m_arrTickers[0]->m_arrTrades[0];
    EXPECT_EQ(stored.m_strDate.str(), "06/15/98");
    EXPECT_EQ(stored.m_strPrice.str(), "12 1/2");
    EXPECT_EQ(stored.m_strShares.str(), "100");
    EXPECT_EQ(stored.m_strCommission.str(), "10");
    EXPECT_EQ(stored.m_strAmount.str(), "$1260.00");
    EXPECT_EQ(stored.m_nBuySell, 0);

    CRun sold = Run({ "trade", Path("p.tvn"), "ibm", "sell", "--shares", "50", "--price", "20", "--commission", "9.95",
                      "--date", "01/05/00" });
    ASSERT_EQ(sold.status, 0) << sold.err;
    EXPECT_NE(sold.out.find("01/05/00       20    50      $990.05  $360.05    9.95\n"), std::string::npos) << sold.out;
    EXPECT_NE(sold.out.find("IBM - Shares on Hand: 50\n"), std::string::npos);
    ASSERT_EQ(
        Run({ "trade", Path("p.tvn"), "IBM", "buy", "--shares", "10", "--price", "11", "--date", "12/31/99" }).status,
        0);
    EXPECT_EQ(StoredDates(Path("p.tvn")), (std::vector<std::string> { "06/15/98", "12/31/99", "01/05/00" }));

    CRun json = Run({ "trades", Path("p.tvn"), "--json" });
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out,
              "{\"tickers\":[{\"m_strSymbol\":\"IBM\",\"m_nSharesOnHand\":60,\"trades\":["
              "{\"Date\":\"06/15/98\",\"Buy\":\"12 1/2\",\"Sell\":\"\",\"Shares\":\"100\",\"Amount\":\"$1260.00\","
              "\"Cum. Gain\":\"\",\"Comm\":\"10\"},"
              "{\"Date\":\"12/31/99\",\"Buy\":\"11\",\"Sell\":\"\",\"Shares\":\"10\",\"Amount\":\"$110.00\","
              "\"Cum. Gain\":\"\",\"Comm\":\"\"},"
              "{\"Date\":\"01/05/00\",\"Buy\":\"\",\"Sell\":\"20\",\"Shares\":\"50\",\"Amount\":\"$990.05\","
              "\"Cum. Gain\":\"$367.32\",\"Comm\":\"9.95\"}]},"
              "{\"m_strSymbol\":\"MSFT\",\"m_nSharesOnHand\":0,\"trades\":[]}]}\n");

    CRun csv = Run({ "trades", Path("p.tvn"), "IBM", "--csv" });
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out, "Symbol,Date,Buy,Sell,Shares,Amount,Cum. Gain,Comm\n"
                       "IBM,06/15/98,12 1/2,,100,$1260.00,,10\n"
                       "IBM,12/31/99,11,,10,$110.00,,\n"
                       "IBM,01/05/00,,20,50,$990.05,$367.32,9.95\n");

    CRun table = Run({ "trades", Path("p.tvn"), "MSFT" });
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out, "MSFT - Shares on Hand: 0\nDate  Buy  Sell  Shares  Amount  Cum. Gain  Comm\n");
}

TEST_F(TradeCommandsTest, SellOfMoreThanHeldIsRefusedAndNothingIsSaved)
{
    const QString path = WritePortfolio("p.tvn", "IBM", { { "01/02/97", 0, "10", "100", "", "$1000.00" } });
    const std::string before = Read(path);

    CRun refused = Run({ "trade", path, "IBM", "sell", "--shares", "150", "--price", "12" });
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "You cannot sell more than you have\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(Read(path), before);

    CRun all = Run({ "trade", path, "IBM", "sell", "--shares", "100", "--price", "12", "--date", "02/03/97" });
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_NE(all.out.find("$1200.00  $200.00"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("IBM - Shares on Hand: 0\n"), std::string::npos) << all.out;
}

TEST_F(TradeCommandsTest, BuyThenSellOfTheNewTotal)
{
    const QString path = WritePortfolio("p.tvn", "IBM", { { "01/02/97", 0, "10", "100", "", "$1000.00" } });
    CRun bought = Run({ "trade", path, "IBM", "buy", "--shares", "50", "--price", "11", "--date", "01/03/97" });
    EXPECT_NE(bought.out.find("IBM - Shares on Hand: 150\n"), std::string::npos) << bought.out << bought.err;
    CRun sold = Run({ "trade", path, "IBM", "sell", "--shares", "150", "--price", "12", "--date", "01/04/97" });
    EXPECT_EQ(sold.status, 0) << sold.err;
    EXPECT_NE(sold.out.find("IBM - Shares on Hand: 0\n"), std::string::npos) << sold.out;
}

TEST_F(TradeCommandsTest, SharesOnHandComeFromTheTradesInDateOrder)
{
    // Stored with the sell first: read in stored order it would find no shares to sell
    // from, and 100 would be held; in date order 50 are.
    const QString path = WritePortfolio(
        "p.tvn", "IBM",
        { { "01/05/00", 1, "20", "50", "", "$1000.00" }, { "06/15/98", 0, "10", "100", "", "$1000.00" } });
    CRun refused = Run({ "trade", path, "IBM", "sell", "--shares", "60", "--price", "12" });
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "You cannot sell more than you have\n");
}

// A four-digit year is that year: a sale in 1970 comes after a buy in 1965 and gains
// against it. Dates are stored as typed.
TEST_F(TradeCommandsTest, FourDigitYearsOrderTradesAndGains)
{
    ASSERT_EQ(Run({ "new", Path("p.tvn"), "IBM" }).status, 0);
    const QString p = Path("p.tvn");
    ASSERT_EQ(Run({ "trade", p, "IBM", "buy", "--shares", "100", "--price", "10", "--date", "06/01/1965" }).status, 0);
    const CRun sold = Run({ "trade", p, "IBM", "sell", "--shares", "100", "--price", "20", "--date", "06/01/1970" });
    EXPECT_EQ(sold.status, 0) << sold.err;
    EXPECT_NE(sold.out.find("IBM - Shares on Hand: 0\n"), std::string::npos) << sold.out;
    ASSERT_EQ(Run({ "trade", p, "IBM", "buy", "--shares", "1", "--price", "1", "--date", "02/29/2000" }).status, 0);
    ASSERT_EQ(Run({ "trade", p, "IBM", "buy", "--shares", "1", "--price", "1", "--date", "12/31/9999" }).status, 0);
    ASSERT_EQ(Run({ "trade", p, "IBM", "buy", "--shares", "1", "--price", "1", "--date", "01/01/00" }).status, 0);

    const CRun listed = Run({ "trades", p, "--csv" });
    EXPECT_EQ(listed.out, "Symbol,Date,Buy,Sell,Shares,Amount,Cum. Gain,Comm\n"
                          "IBM,06/01/1965,10,,100,$1000.00,,\n"
                          "IBM,06/01/1970,,20,100,$2000.00,$1000.00,\n"
                          "IBM,01/01/00,1,,1,$1.00,,\n"
                          "IBM,02/29/2000,1,,1,$1.00,,\n"
                          "IBM,12/31/9999,1,,1,$1.00,,\n");
}

TEST_F(TradeCommandsTest, TradeDatesTodayAndComputesTheAmount)
{
    ASSERT_EQ(Run({ "new", Path("p.tvn"), "IBM" }).status, 0);
    const std::string before = Today();
    CRun bought = Run({ "trade", Path("p.tvn"), "IBM", "buy", "--shares", "3", "--price", "0.333" });
    const std::string after = Today();
    ASSERT_EQ(bought.status, 0) << bought.err;
    CTavrinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("p.tvn").toStdString()));
    const CTradeInf& trade = *doc.m_arrTickers[0]->m_arrTrades.at(0);
    EXPECT_TRUE(trade.m_strDate.str() == before || trade.m_strDate.str() == after) << trade.m_strDate.str();
    EXPECT_EQ(trade.m_strAmount.str(), "$0.99");
    EXPECT_EQ(trade.m_strCommission.str(), "");
}

TEST_F(TradeCommandsTest, TradesSortsOnlyWhatItPrintsAndNeverSaves)
{
    const QString path = WritePortfolio("p.tvn", "IBM",
                                        { { "12/31/99", 0, "10", "100", "", "$1000.00" },
                                          { "01/05/00", 1, "12", "100", "", "$1200.00" },
                                          { "06/15/98", 0, "9", "100", "", "$900.00" } });
    const std::string before = Read(path);
    CRun listed = Run({ "trades", path, "--csv" });
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "Symbol,Date,Buy,Sell,Shares,Amount,Cum. Gain,Comm\n"
                          "IBM,06/15/98,9,,100,$900.00,,\n"
                          "IBM,12/31/99,10,,100,$1000.00,,\n"
                          "IBM,01/05/00,,12,100,$1200.00,$250.00,\n");
    EXPECT_EQ(Read(path), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList { "p.tvn" });
}

TEST_F(TradeCommandsTest, CellsAreQuotedForCsvAndEscapedForJson)
{
    const QString path = WritePortfolio(
        "p.tvn", "A,B\xE9",
        { { "1/2/97", 0, "1,000", "5", "say \"hi\"", "$5000.00" }, { "1/3/97", 1, "2\n000", "5", "", "$x" } });
    CRun csv = Run({ "trades", path, "--csv" });
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out, "Symbol,Date,Buy,Sell,Shares,Amount,Cum. Gain,Comm\n"
                       "\"A,B\xC3\xA9\",1/2/97,\"1,000\",,5,$5000.00,,\"say \"\"hi\"\"\"\n"
                       "\"A,B\xC3\xA9\",1/3/97,,\"2\n000\",5,$x,$-4990.00,\n");

    CRun json = Run({ "trades", path, "--json" });
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"m_strSymbol\":\"A,B\\udce9\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"Comm\":\"say \\\"hi\\\"\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"Sell\":\"2\\n000\""), std::string::npos) << json.out;
}

TEST_F(TradeCommandsTest, UnknownSymbolsAndFilesFailWithOne)
{
    ASSERT_EQ(Run({ "new", Path("p.tvn"), "IBM" }).status, 0);
    const std::string before = Read(Path("p.tvn"));

    CRun trades = Run({ "trades", Path("p.tvn"), "IBM", "XYZ" });
    EXPECT_EQ(trades.status, 1);
    EXPECT_EQ(trades.out, "");
    EXPECT_NE(trades.err.find("holds no ticker XYZ"), std::string::npos) << trades.err;

    CRun trade = Run({ "trade", Path("p.tvn"), "XYZ", "buy", "--shares", "1", "--price", "1" });
    EXPECT_EQ(trade.status, 1);
    EXPECT_NE(trade.err.find("holds no ticker XYZ"), std::string::npos) << trade.err;
    EXPECT_EQ(Read(Path("p.tvn")), before);

    EXPECT_EQ(Run({ "trades", Path("absent.tvn") }).status, 1);
    EXPECT_EQ(Run({ "trade", Path("absent.tvn"), "IBM", "buy", "--shares", "1", "--price", "1" }).status, 1);
    EXPECT_FALSE(QFile::exists(Path("absent.tvn")));
}

TEST_F(TradeCommandsTest, BadWordsAreUsageErrorsThatTouchNothing)
{
    ASSERT_EQ(Run({ "new", Path("p.tvn"), "IBM" }).status, 0);
    const std::string before = Read(Path("p.tvn"));
    const QString p = Path("p.tvn");
    const QStringList cases[] = {
        { "trades" },
        { "trades", p, "--json", "--csv" },
        { "trades", p, "--xml" },
        { "trades", p, "" },
        { "trade", p, "IBM" },
        { "trade", p, "IBM", "hold", "--shares", "1", "--price", "1" },
        { "trade", p, "IBM", "buy", "--price", "1" },
        { "trade", p, "IBM", "buy", "--shares", "1" },
        { "trade", p, "IBM", "buy", "--price", "1", "--shares" },
        { "trade", p, "IBM", "buy", "--shares", "0", "--price", "1" },
        { "trade", p, "IBM", "sell", "--shares", "-5", "--price", "1" },
        { "trade", p, "IBM", "buy", "--shares", "1.5", "--price", "1" },
        { "trade", p, "IBM", "buy", "--shares", "1", "--price", "abc" },
        { "trade", p, "IBM", "buy", "--shares", "1", "--price", "12 3/0" },
        { "trade", p, "IBM", "buy", "--shares", "1", "--price", "-2" },
        { "trade", p, "IBM", "buy", "--shares", "1", "--price", "1", "--commission", "9 1/2" },
        { "trade", p, "IBM", "buy", "--shares", "1", "--price", "1", "--date", "13/01/97" },
        { "trade", p, "IBM", "buy", "--shares", "1", "--price", "1", "--date", "05/14/997" },
        { "trade", p, "IBM", "buy", "--shares", "1", "--price", "1", "--date", "today" },
        { "trade", p, "IBM", "buy", "--shares", "1", "--price", "1", "--date", "02/31/99" },
        { "trade", p, "IBM", "buy", "--shares", "1", "--price", "1", "--date", "02/29/1900" },
        { "trade", p, "IBM", "buy", "--shares", "1", "--price", "1", "--date", "04/31/2001" },
        { "trade", p, "IBM", "buy", "extra", "--shares", "1", "--price", "1" },
        { "trade", p, "IBM", "buy", "--shares", "1", "--price", "1", "--fee", "2" },
    };
    for (const auto& args : cases) {
        CRun run = Run(args);
        EXPECT_EQ(run.status, 2) << args.join(' ').toStdString();
        EXPECT_NE(run.err.find("usage: tavrin-cli trade"), std::string::npos) << args.join(' ').toStdString();
    }
    EXPECT_EQ(Read(Path("p.tvn")), before);
}

TEST_F(TradeCommandsTest, OutputThatCannotBeWrittenFailsWithOne)
{
    CFullFileSystem disk(64 * 1024);
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.Error();
    disk.FillLeaving(0);
    ASSERT_EQ(Run({ "new", Path("p.tvn"), "IBM" }).status, 0);
    ASSERT_EQ(Run({ "trade", Path("p.tvn"), "IBM", "buy", "--shares", "1", "--price", "1" }).status, 0);
    const std::vector<QStringList> cases = {
        { "trades", Path("p.tvn"), "--csv" }, { "show", Path("p.tvn") },  { "show", Path("p.tvn"), "--json" },
        { "export", Path("p.tvn") },          { "value", Path("p.tvn") }, { "options", Path("p.tvn") },
    };
    for (const QStringList& args : cases) {
        QProcess process;
        // Standard output is a file on the full disk: every write of it fails.
        process.setStandardOutputFile(QString::fromStdString(disk.PathOf("out.txt")));
        process.start(TAVRIN_CLI, args);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 1) << args.join(' ').toStdString();
        const std::string err = process.readAllStandardError().toStdString();
        EXPECT_NE(err.find("could not be written"), std::string::npos) << args.join(' ').toStdString();
    }
}
