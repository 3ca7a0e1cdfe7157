// value and export through the real binary: the figures worked by hand, read back
// by a JSON parser and a CSV reader as another program would read them.

#include "tests/cli/CliFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include "cli/CsvRecords.h"
#include "tests/support/JsonText.h"
#include "tests/support/PortfolioBuilder.h"

namespace {

// Fixture for the value and export commands: it builds one sample portfolio, runs the command-line
// binary under a chosen TZ, and reads CSV output back with the program's own record reader.
class ValueExportTest : public CliTest {
protected:
    // IBM: 100 bought at 10 with 10 commission, 20 sold; last 12 1/2, change +1/4.
    // GE: 10 bought for $50.00, no quote yet. KO: quoted, no trades. A fund and an index.
    QString Portfolio()
    {
        CTavrinDoc doc;
        // Trade fields go date, side, price, shares, commission, amount, so IBM buys 100 at 10 and
        // sells 20 at 20. The sale is added before the purchase so that export's date ordering is
        // exercised. Quote fields go last, change, high, low, volume, time, and Band sets a high
        // target of 15 with no low. Tickers are added in the order export lists them: IBM, GE, KO,
        // VFINX, INDU.
        CPortfolioBuilder(doc)
            .Ticker("IBM")
            .Quote("12 1/2", "+1/4", "12 3/4", "11.5", "5,406,800", "Wed Dec 16 06:58:40 2026")
            .Band("15", "", FALSE)
            .Trade({ "03/02/98", kSell, "20", "20", "", "$400.00" })
            .Trade({ "01/02/98", kBuy, "10", "100", "10", "$1010.00" })
            .Ticker("GE")
            .Trade({ "01/02/2070", kBuy, "5", "10", "", "$50.00" })
            .Ticker("KO")
            .Quote("60", "-1 1/4")
            .Ticker("VFINX")
            .Fund()
            .Ticker("INDU")
            .Index();
        return Save("p.tvn", doc);
    }

    // Runs the binary with TZ replaced in its environment, so the offset written after the stored
    // quote time is fixed: the same 06:58:40 comes out as -05:00 under EST5 and as +00:00 under
    // UTC0. A run that outlives 30 seconds fails the expectation but still returns whatever was
    // read.
    CRun RunIn(const char* zone, const QStringList& args)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TZ", zone);
        process.setProcessEnvironment(environment);
        process.start(TAVRIN_CLI, args);
        EXPECT_TRUE(process.waitForFinished(30000));
        return { process.exitCode(), process.readAllStandardOutput().toStdString(),
                 process.readAllStandardError().toStdString() };
    }

    static std::vector<CCsvRecord> Csv(const std::string& text)
    {
        std::vector<CCsvRecord> records;
        std::string error;
        // A parse failure is reported with the reader's message, and the records filled so far are
        // returned so that the size assertions which follow show the damage.
        EXPECT_TRUE(ReadCsvRecords(text, records, error)) << error;
        return records;
    }
};

using Fields = std::vector<std::string>;

TEST_F(ValueExportTest, ValueGivesEachPositionAndTheTotalsByAverageCost)
{
    const QString path = Portfolio();
    const std::string before = Read(path);
    const CRun json = Run({ "value", path, "--json" });
    ASSERT_EQ(json.status, 0) << json.err;
    const QJsonObject value = ParseJson(json.out);
    const QJsonArray tickers = value["tickers"].toArray();
    // KO, the fund and the index hold no shares, so of the five tickers only IBM and GE are
    // listed.
    ASSERT_EQ(tickers.size(), 2) << "only the tickers with shares on hand";
    // IBM: 80 × 12.5 = 1000; cost 1010 less the fifth sold = 808; 80 × 0.25 = 20.
    const QJsonObject ibm = tickers[0].toObject();
    EXPECT_EQ(ibm["symbol"].toString(), "IBM");
    EXPECT_EQ(ibm["shares"].toInt(), 80);
    EXPECT_DOUBLE_EQ(ibm["last"].toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(ibm["market_value"].toDouble(), 1000);
    EXPECT_DOUBLE_EQ(ibm["cost"].toDouble(), 808);
    EXPECT_DOUBLE_EQ(ibm["unrealized_gain"].toDouble(), 192);
    EXPECT_DOUBLE_EQ(ibm["day_change"].toDouble(), 20);
    const QJsonObject ge = tickers[1].toObject();
    EXPECT_EQ(ge["shares"].toInt(), 10);
    EXPECT_DOUBLE_EQ(ge["cost"].toDouble(), 50);
    // GE has shares but no quote: its cost is known, yet every figure that needs a price is null
    // rather than zero.
    EXPECT_TRUE(ge["last"].isNull() && ge["market_value"].isNull() && ge["unrealized_gain"].isNull());
    const QJsonObject total = value["total"].toObject();
    EXPECT_DOUBLE_EQ(total["market_value"].toDouble(), 1000);
    // Total cost takes in GE's 50 (808 + 50 = 858), while market value, gain and day change come
    // from IBM alone because GE has no price.
    EXPECT_DOUBLE_EQ(total["cost"].toDouble(), 858);
    EXPECT_DOUBLE_EQ(total["unrealized_gain"].toDouble(), 192);
    EXPECT_DOUBLE_EQ(total["day_change"].toDouble(), 20);

    const CRun csv = Run({ "value", path, "--csv" });
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<CCsvRecord> rows = Csv(csv.out);
    // A header, one row per held ticker, and a total row whose first three fields are empty.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].fields,
              (Fields { "symbol", "shares", "last", "market_value", "cost", "unrealized_gain", "day_change" }));
    // CSV gives the last price as a decimal and money with two decimals, where the table below
    // shows 12 1/2 and dollar signs.
    EXPECT_EQ(rows[1].fields, (Fields { "IBM", "80", "12.5", "1000.00", "808.00", "192.00", "20.00" }));
    EXPECT_EQ(rows[2].fields, (Fields { "GE", "10", "", "", "50.00", "", "" }));
    EXPECT_EQ(rows[3].fields, (Fields { "", "", "", "1000.00", "858.00", "192.00", "20.00" }));

    const CRun table = Run({ "value", path });
    ASSERT_EQ(table.status, 0) << table.err;
    // Matched with the exact spacing of the columns, so any change of column width breaks this
    // line.
    EXPECT_NE(table.out.find("IBM     80      12 1/2  $1000.00      $808.00  $192.00          $20.00"),
              std::string::npos)
        << table.out;
    EXPECT_NE(table.out.find("\nTotal                   $1000.00      $858.00  $192.00          $20.00\n"),
              std::string::npos)
        << table.out;
    EXPECT_EQ(Read(path), before) << "value never saves";

    // Asking for two output formats is a usage error (status 2); a missing file is a plain failure
    // (status 1).
    EXPECT_EQ(Run({ "value", path, "--json", "--csv" }).status, 2);
    EXPECT_EQ(Run({ "value", Path("absent.tvn") }).status, 1);
}

TEST_F(ValueExportTest, ExportJsonIsTheDocumentedFormat)
{
    const QString path = Portfolio();
    const CRun run = RunIn("EST5", { "export", path });
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonObject exported = ParseJson(run.out);
    EXPECT_EQ(exported["format"].toInt(), 1);
    const QJsonArray tickers = exported["tickers"].toArray();
    ASSERT_EQ(tickers.size(), 5);
    const QJsonObject ibm = tickers[0].toObject();
    // QJsonObject keeps its keys sorted, so this compares the exact set of keys of a stock ticker,
    // no more and no fewer.
    EXPECT_EQ(ibm.keys(), (QStringList { "alert", "change", "high", "kind", "last", "low", "symbol", "trades",
                                         "updated", "volume" }));
    EXPECT_EQ(ibm["kind"].toString(), "stock");
    EXPECT_DOUBLE_EQ(ibm["last"].toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(ibm["change"].toDouble(), 0.25);
    // The quote's "5,406,800" comes out as a plain integer with the thousands separators gone.
    EXPECT_EQ(ibm["volume"].toInteger(), 5406800);
    EXPECT_DOUBLE_EQ(ibm["high"].toDouble(), 12.75);
    EXPECT_DOUBLE_EQ(ibm["low"].toDouble(), 11.5);
    // The stored wall-clock time keeps its hour and gains the offset of the EST5 zone the run was
    // given.
    EXPECT_EQ(ibm["updated"].toString(), "2026-12-16T06:58:40-05:00");
    EXPECT_DOUBLE_EQ(ibm["alert"].toObject()["high"].toDouble(), 15);
    EXPECT_TRUE(ibm["alert"].toObject()["low"].isNull());
    const QJsonArray trades = ibm["trades"].toArray();
    ASSERT_EQ(trades.size(), 2);
    // The sale was added first, yet the purchase comes first here.
    EXPECT_EQ(trades[0].toObject()["date"].toString(), "1998-01-02") << "in date order";
    EXPECT_DOUBLE_EQ(trades[0].toObject()["commission"].toDouble(), 10);
    const QJsonObject sale = trades[1].toObject();
    EXPECT_EQ(sale["date"].toString(), "1998-03-02");
    EXPECT_EQ(sale["side"].toString(), "sell");
    EXPECT_EQ(sale["shares"].toInt(), 20);
    EXPECT_DOUBLE_EQ(sale["price"].toDouble(), 20);
    // An empty commission exports as null, not as zero.
    EXPECT_TRUE(sale["commission"].isNull());
    EXPECT_DOUBLE_EQ(sale["amount"].toDouble(), 400);

    const QJsonObject ge = tickers[1].toObject();
    EXPECT_TRUE(ge["last"].isNull() && ge["volume"].isNull() && ge["updated"].isNull() && ge["alert"].isNull());
    // A four-digit year is kept as written, where the two-digit 98 above became 1998.
    EXPECT_EQ(ge["trades"].toArray()[0].toObject()["date"].toString(), "2070-01-02");
    // KO's change "-1 1/4" becomes -1.25.
    EXPECT_DOUBLE_EQ(tickers[2].toObject()["change"].toDouble(), -1.25);
    EXPECT_EQ(tickers[3].toObject()["kind"].toString(), "fund");
    EXPECT_EQ(tickers[4].toObject()["kind"].toString(), "index");
}

TEST_F(ValueExportTest, LargeAmountsKeepTheirCents)
{
    CTavrinDoc doc;
    CPortfolioBuilder(doc)
        .Ticker("BRK")
        .Quote("987654321.99")
        .Trade({ "01/02/98", kBuy, "123456789.12", "10", "", "$1234567891.20" });
    const QString path = Save("p.tvn", doc);

    // The expectations below compare doubles exactly, so export has to write enough digits for
    // each amount to parse back to the same double as the literal.
    const CRun json = RunIn("UTC0", { "export", path });
    ASSERT_EQ(json.status, 0) << json.err;
    const QJsonObject ticker = ParseJson(json.out)["tickers"].toArray()[0].toObject();
    EXPECT_EQ(ticker["last"].toDouble(), 987654321.99) << json.out;
    const QJsonObject trade = ticker["trades"].toArray()[0].toObject();
    EXPECT_EQ(trade["price"].toDouble(), 123456789.12) << json.out;
    EXPECT_EQ(trade["amount"].toDouble(), 1234567891.2) << json.out;

    const CRun csv = RunIn("UTC0", { "export", path, "--csv", "--trades" });
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<CCsvRecord> rows = Csv(csv.out);
    ASSERT_EQ(rows.size(), 2u);
    // Trade CSV writes the amount without a trailing zero, 1234567891.2, unlike the two-decimal
    // money of the value command.
    EXPECT_NE(std::find(rows[1].fields.begin(), rows[1].fields.end(), "123456789.12"), rows[1].fields.end()) << csv.out;
    EXPECT_NE(std::find(rows[1].fields.begin(), rows[1].fields.end(), "1234567891.2"), rows[1].fields.end()) << csv.out;
}

TEST_F(ValueExportTest, ExportCsvHasOneRowPerTickerAndTradesTheirOwn)
{
    const QString path = Portfolio();
    const CRun tickers = RunIn("UTC0", { "export", path, "--csv" });
    ASSERT_EQ(tickers.status, 0) << tickers.err;
    const std::vector<CCsvRecord> rows = Csv(tickers.out);
    // One header row and one row for each of the five tickers, whether held or not.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].fields, (Fields { "symbol", "kind", "last", "change", "volume", "high", "low", "updated",
                                        "alert_high", "alert_low" }));
    EXPECT_EQ(rows[1].fields, (Fields { "IBM", "stock", "12.5", "0.25", "5406800", "12.75", "11.5",
                                        "2026-12-16T06:58:40+00:00", "15", "" }));
    // A fund with no quote and no band leaves every field after its kind empty.
    EXPECT_EQ(rows[4].fields, (Fields { "VFINX", "fund", "", "", "", "", "", "", "", "" }));

    // No TZ is set for this run, since trade rows carry dates only.
    const CRun trades = Run({ "export", path, "--csv", "--trades" });
    ASSERT_EQ(trades.status, 0) << trades.err;
    const std::vector<CCsvRecord> tradeRows = Csv(trades.out);
    ASSERT_EQ(tradeRows.size(), 4u);
    EXPECT_EQ(tradeRows[0].fields, (Fields { "symbol", "date", "side", "shares", "price", "commission", "amount" }));
    // Trade rows list shares before price, the reverse of the builder's order, and follow the
    // tickers' order first, then date.
    EXPECT_EQ(tradeRows[1].fields, (Fields { "IBM", "1998-01-02", "buy", "100", "10", "10", "1010" }));
    EXPECT_EQ(tradeRows[2].fields, (Fields { "IBM", "1998-03-02", "sell", "20", "20", "", "400" }));
    EXPECT_EQ(tradeRows[3].fields, (Fields { "GE", "2070-01-02", "buy", "10", "5", "", "50" }));

    // What export writes, import reads back into another portfolio.
    const QString copy = Path("copy.tvn");
    // The copy has the same two tickers and no trades until the import.
    ASSERT_EQ(Run({ "new", copy, "IBM", "GE" }).status, 0);
    const CRun imported = Run({ "import", copy, Write("trades.csv", trades.out) });
    ASSERT_EQ(imported.status, 0) << imported.err;
    // Identical trade listings show that the CSV round trip lost nothing.
    EXPECT_EQ(Run({ "trades", copy, "--csv" }).out, Run({ "trades", path, "--csv" }).out);

    // --trades without --csv is rejected with status 2, as are two formats at once.
    EXPECT_EQ(Run({ "export", path, "--trades" }).status, 2);
    EXPECT_EQ(Run({ "export", path, "--json", "--csv" }).status, 2);
}

} // namespace
