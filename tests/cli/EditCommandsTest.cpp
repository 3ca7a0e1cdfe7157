// add, remove and import through the real binary, and the one rule every command uses
// to find the ticker a typed symbol names.

#include "tests/cli/CliFixture.h"

namespace {

class EditCommandsTest : public CliTest {
protected:
    // The portfolio as a reader sees it: each ticker as "SYMBOL:kind:trades".
    std::vector<std::string> Tickers(const QString& path)
    {
        CTavrinDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(path.toStdString()));
        std::vector<std::string> tickers;
        // Index is tested before fund, so a ticker with both flags set is listed as an index.
        for (const auto& ticker : doc.m_arrTickers)
            tickers.push_back(ticker->m_strSymbol.str() + ":" +
                              (ticker->m_bIndex        ? "index"
                               : ticker->m_bMutualFund ? "fund"
                                                       : "stock") +
                              ":" + std::to_string(ticker->m_arrTrades.size()));
        return tickers;
    }
    std::vector<std::string> Dates(const QString& path, std::size_t ticker = 0)
    {
        CTavrinDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(path.toStdString()));
        std::vector<std::string> dates;
        // A ticker index past the end yields an empty list instead of an out-of-range access.
        if (ticker >= doc.m_arrTickers.size())
            return dates;
        // A nonzero m_nBuySell is shown as sell. Each entry is the date, the side, the shares and
        // the stored amount.
        for (const auto& trade : doc.m_arrTickers[ticker]->m_arrTrades)
            dates.push_back(trade->m_strDate.str() + (trade->m_nBuySell ? " sell " : " buy ") +
                            trade->m_strShares.str() + " " + trade->m_strAmount.str());
        return dates;
    }
};

using Listed = std::vector<std::string>;

TEST_F(EditCommandsTest, EveryCommandFindsATypedSymbolTheWayTheWindowDoes)
{
    const QString path = Path("p.tvn");
    ASSERT_EQ(Run({ "new", path, "IBM", "GE" }).status, 0);
    // remove comes last so that the three commands before it still find IBM.
    const std::vector<QStringList> commands = {
        { "trade", path, "ibm", "buy", "--shares", "10", "--price", "5" },
        { "trades", path, "ibm" },
        { "alert", path, "ibm", "--high", "9" },
        { "remove", path, "ibm" },
    };
    // Upper-casing on (a new portfolio's setting): "ibm" names IBM.
    for (const QStringList& args : commands) {
        const CRun run = Run(args);
        EXPECT_EQ(run.status, 0) << args.join(' ').toStdString() << "\n" << run.err;
    }
    // IBM is gone together with its trade, and GE is untouched.
    EXPECT_EQ(Tickers(path), (Listed { "GE:stock:0" }));

    // Upper-casing off: only the exact symbol names a ticker, so "ge" names none.
    ASSERT_EQ(Run({ "options", path, "upper-case=0" }).status, 0);
    // With the option off, each command exits 1 and names the symbol as typed, and the file's
    // bytes must stay exactly as they were.
    const std::string before = Read(path);
    for (const QStringList& args :
         std::vector<QStringList> { { "trade", path, "ge", "buy", "--shares", "1", "--price", "1" },
                                    { "trades", path, "ge" },
                                    { "alert", path, "ge", "--high", "9" },
                                    { "remove", path, "ge" } }) {
        const CRun run = Run(args);
        EXPECT_EQ(run.status, 1) << args.join(' ').toStdString();
        EXPECT_NE(run.err.find("no ticker ge"), std::string::npos) << run.err;
    }
    EXPECT_EQ(Read(path), before);
}

TEST_F(EditCommandsTest, AddAppendsAsInsertDoesAndSkipsWhatIsListed)
{
    const QString path = Path("p.tvn");
    ASSERT_EQ(Run({ "new", path, "IBM" }).status, 0);
    // The already-listed IBM is warned about on standard error. The second msft adds no line to
    // standard output. INDU is added as an index although no flag was given.
    CRun added = Run({ "add", path, "msft", "indu", "ibm", "msft" });
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out, "MSFT added (stock)\nINDU added (index)\n");
    EXPECT_NE(added.err.find("IBM is listed already"), std::string::npos) << added.err;
    // The kind flag may come before or after the symbols.
    ASSERT_EQ(Run({ "add", path, "--fund", "vfinx" }).status, 0);
    ASSERT_EQ(Run({ "add", path, "SPX", "--index" }).status, 0);
    EXPECT_EQ(Tickers(path), (Listed { "IBM:stock:0", "MSFT:stock:0", "INDU:index:0", "VFINX:fund:0", "SPX:index:0" }));

    const std::string before = Read(path);
    // Each case is a usage error with exit 2: no symbols, no file, an empty symbol, two kinds at
    // once, and --stock, which is not an option.
    for (const QStringList& args : std::vector<QStringList> { { "add", path },
                                                              { "add" },
                                                              { "add", path, "" },
                                                              { "add", path, "X", "--fund", "--index" },
                                                              { "add", path, "X", "--stock" } }) {
        const CRun run = Run(args);
        EXPECT_EQ(run.status, 2) << args.join(' ').toStdString();
        EXPECT_NE(run.err.find("usage: tavrin-cli add FILE SYMBOL..."), std::string::npos) << run.err;
    }
    EXPECT_EQ(Read(path), before);
    // add does not create a portfolio: a missing file exits 1 and stays missing.
    EXPECT_EQ(Run({ "add", Path("absent.tvn"), "IBM" }).status, 1);
    EXPECT_FALSE(QFile::exists(Path("absent.tvn")));
}

TEST_F(EditCommandsTest, RemoveTakesTheTickersWithTheirTradesOrNothing)
{
    const QString path = Path("p.tvn");
    ASSERT_EQ(Run({ "new", path, "IBM", "GE", "KO" }).status, 0);
    ASSERT_EQ(Run({ "trade", path, "GE", "buy", "--shares", "1", "--price", "1" }).status, 0);
    const std::string before = Read(path);
    // Every symbol is checked before anything is removed. One unknown symbol makes the command
    // exit 1 with nothing printed and the file unchanged.
    const CRun refused = Run({ "remove", path, "GE", "XYZ" });
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("holds no ticker XYZ"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(Read(path), before) << "one unknown symbol removes nothing";

    // "ge" and "GE" name the same ticker, which is removed and reported once.
    const CRun removed = Run({ "remove", path, "ge", "KO", "GE" });
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(removed.out, "GE removed\nKO removed\n");
    EXPECT_EQ(Tickers(path), (Listed { "IBM:stock:0" }));
    EXPECT_EQ(Run({ "remove", path }).status, 2);
}

TEST_F(EditCommandsTest, ImportAddsTickersOfTheKindsItNames)
{
    const QString path = Path("p.tvn");
    ASSERT_EQ(Run({ "new", path, "IBM" }).status, 0);
    // The file starts with a UTF-8 byte order mark and uses CRLF endings. The blank line is
    // skipped, a line with only a symbol becomes a stock, the listed ibm is skipped, and the new
    // tickers follow in file order.
    const QString csv = Write(
        "list.csv", "\xEF\xBB\xBFSymbol,Kind\r\nmsft,stock\r\n\r\nVFINX,fund\r\n\"GE\"\r\nibm,\r\nXAX.X,index\r\n");
    const CRun run = Run({ "import", path, csv });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Tickers(path), (Listed { "IBM:stock:0", "MSFT:stock:0", "VFINX:fund:0", "GE:stock:0", "XAX.X:index:0" }));
    // A lowercase header with only the symbol column, and LF endings, is accepted too.
    const CRun bare = Run({ "import", path, Write("bare.csv", "symbol\nKO\n") });
    ASSERT_EQ(bare.status, 0) << bare.err;
    EXPECT_EQ(Tickers(path).back(), "KO:stock:0");
}

TEST_F(EditCommandsTest, ImportRecordsTradesInFileOrderAsTradeDoes)
{
    const QString path = Path("p.tvn");
    ASSERT_EQ(Run({ "new", path, "IBM", "GE" }).status, 0);
    // Amounts are shares × price, with the commission added on a buy and taken off on a sell: 100
    // × 12.5 + 10 = 1260.00 and 50 × 20 − 9.95 = 990.05. GE's 5 × 3/8 = 1.875 is stored as $1.87.
    const QString csv = Write("trades.csv", "symbol,date,side,shares,price,commission\n"
                                            "IBM,1998-06-15,buy,100,12 1/2,10\n"
                                            "ibm,01/05/00,sell,50,20,9.95\n"
                                            "GE,2070-01-02,BUY,5,\"3/8\",\n");
    const CRun run = Run({ "import", path, csv });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "3 trades recorded\n");
    // ISO dates are stored as MM/DD/YY, but 2070 keeps all four digits. Symbols and sides match
    // whatever their case.
    EXPECT_EQ(Dates(path, 0), (std::vector<std::string> { "06/15/98 buy 100 $1260.00", "01/05/00 sell 50 $990.05" }));
    EXPECT_EQ(Dates(path, 1), (std::vector<std::string> { "01/02/2070 buy 5 $1.87" }));
}

TEST_F(EditCommandsTest, ImportNamesEveryRefusedLineAndImportsNothing)
{
    const QString path = Path("p.tvn");
    ASSERT_EQ(Run({ "new", path, "IBM" }).status, 0);
    ASSERT_EQ(Run({ "trade", path, "IBM", "buy", "--shares", "10", "--price", "1" }).status, 0);
    const std::string before = Read(path);
    struct CCase {
        const char* csv;
        std::vector<const char*> said;
    };
    const CCase cases[] = {
        { "symbol,date,side,shares,price,commission\n"
          "IBM,1998-06-15,buy,100,10,\n"   // line 2 is fine
          "IBM,1998-02-30,buy,1,1,\n"      // no such day
          "XYZ,1998-06-15,buy,1,1,\n"      // no such ticker
          "IBM,1998-06-16,hold,1,1,\n"     // neither buy nor sell
          "IBM,1998-06-16,sell,500,1,\n"   // more than held
          "IBM,1998-06-16,buy,1.5,1,abc\n" // shares
          "IBM,1998-06-16\n",              // too few fields
          { "line 3: date", "line 4: ", "holds no ticker XYZ", "line 5: the trade must be buy or sell",
            "line 6: You cannot sell more than you have", "line 7: shares", "line 8: expected 5 to 6 fields",
            "6 lines of" } },
        { "symbol,kind\nGE,bond\n,stock\nKO\n",
          { "line 2: the kind must be stock, fund or index", "line 3: no symbol" } },
        { "ticker,name\nGE,General Electric\n", { "line 1: the header must be" } },
        { "", { "line 1: the header must be" } },
        { "symbol\n\"GE\n", { "line 2: a quoted field is not closed" } },
    };
    // Each case reuses in.csv. In the second case "bond" is not a kind and ",stock" has no symbol,
    // so the valid KO is not imported. After every run the portfolio must equal the snapshot taken
    // after the setup trade.
    for (const CCase& c : cases) {
        const CRun run = Run({ "import", path, Write("in.csv", c.csv) });
        EXPECT_EQ(run.status, 1) << c.csv;
        for (const char* said : c.said)
            EXPECT_NE(run.err.find(said), std::string::npos) << said << "\n" << run.err;
        EXPECT_NE(run.err.find("nothing was imported"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Read(path), before) << c.csv;
    }
    // A missing CSV file exits 1, while a missing CSV argument is a usage error and exits 2.
    EXPECT_EQ(Run({ "import", path, Path("absent.csv") }).status, 1);
    EXPECT_EQ(Run({ "import", path }).status, 2);
    EXPECT_EQ(Read(path), before);
}

TEST_F(EditCommandsTest, TradeTakesIsoDatesAndStoresTheFileForm)
{
    const QString path = Path("p.tvn");
    ASSERT_EQ(Run({ "new", path, "IBM" }).status, 0);
    // 2024-02-29 is a real leap day and is accepted. The date typed last, 5/7/97, is kept in the
    // form it was given.
    for (const char* date : { "1997-05-14", "2024-02-29", "2070-01-02", "5/7/97" })
        ASSERT_EQ(Run({ "trade", path, "IBM", "buy", "--shares", "1", "--price", "1", "--date", date }).status, 0)
            << date;
    // The trades come back in date order, so 5/7/97, recorded last, comes first, ahead of
    // 05/14/97.
    EXPECT_EQ(Dates(path), (std::vector<std::string> { "5/7/97 buy 1 $1.00", "05/14/97 buy 1 $1.00",
                                                       "02/29/24 buy 1 $1.00", "01/02/2070 buy 1 $1.00" }));
    // A day that does not exist, unpadded fields, a two-digit year and a time part are all refused
    // as usage errors with exit 2.
    for (const char* date : { "2023-02-29", "1997-5-14", "97-05-14", "1997-05-14T10:00" })
        EXPECT_EQ(Run({ "trade", path, "IBM", "buy", "--shares", "1", "--price", "1", "--date", date }).status, 2)
            << date;
}

} // namespace
