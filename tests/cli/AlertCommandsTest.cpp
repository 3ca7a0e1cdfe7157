// tavrin-cli alerts and alert on real portfolio files.

#include "tests/cli/CliFixture.h"

#include "tests/support/PortfolioBuilder.h"

namespace {

// One ticker row for a saved portfolio. Prices are text as a user types them, fractions such as
// "30 1/8" included, and an empty text means the value is not set. armed sets the alert flag, and
// fund marks a mutual fund.
struct CTickerSpec {
    const char* symbol;
    const char* last;
    const char* high;
    const char* low;
    const char* highTarget;
    const char* lowTarget;
    BOOL armed;
    BOOL fund;
};

class AlertCommandsTest : public CliTest {
protected:
    // The tickers are saved in the order given, so a test can find them by index after reopening.
    // The empty second quote field is left unset for every row.
    QString SavePortfolio(const char* name, std::initializer_list<CTickerSpec> tickers)
    {
        CTavrinDoc doc;
        CPortfolioBuilder portfolio(doc);
        for (const CTickerSpec& spec : tickers)
            portfolio.Ticker(spec.symbol)
                .Quote(spec.last, "", spec.high, spec.low)
                .Band(spec.highTarget, spec.lowTarget, spec.armed)
                .Fund(spec.fund);
        return Save(name, doc);
    }
};

// Traced by row: LOWDAY's day low 29 3/4 is under its low target 30. INBAND stays between 39 and
// 41, inside 30 to 50. UNARMED passes 50 but is not armed. FUND passes 50 but is a fund. NODAYLOW
// has no day low, and its last price 40 is above 30. BOTH equals both targets, so reaching a
// target includes touching it, and the row is reported once, as "high". Any fired alert gives exit
// 3.
TEST_F(AlertCommandsTest, AlertsListsArmedTickersWhoseBandIsReachedAndExitsThree)
{
    const QString path = SavePortfolio("p.tvn", {
                                                    { "LOWDAY", "30 1/8", "31", "29 3/4", "", "30", TRUE, FALSE },
                                                    { "INBAND", "40", "41", "39", "50", "30", TRUE, FALSE },
                                                    { "UNARMED", "60", "61", "59", "50", "", FALSE, FALSE },
                                                    { "FUND", "49 7/8", "50 1/8", "49", "50", "", TRUE, TRUE },
                                                    { "NODAYLOW", "40", "41", "", "", "30", TRUE, FALSE },
                                                    { "BOTH", "50", "50", "50", "50", "50", TRUE, FALSE },
                                                });
    // The raw bytes are kept so the final check can show that listing alerts leaves the file as
    // saved.
    const std::string before = Read(path);

    CRun json = Run({ "alerts", path, "--json" });
    EXPECT_EQ(json.status, 3) << json.err;
    // Fired rows come in file order, each with the band reached and the price and target texts
    // exactly as stored.
    EXPECT_EQ(
        json.out,
        "{\"fired\":["
        "{\"m_strSymbol\":\"LOWDAY\",\"band\":\"low\",\"m_strLast\":\"30 1/8\",\"m_strHigh\":\"31\",\"m_strLow\":\"29 3/4\","
        "\"m_strHighTarget\":\"\",\"m_strLowTarget\":\"30\"},"
        "{\"m_strSymbol\":\"BOTH\",\"band\":\"high\",\"m_strLast\":\"50\",\"m_strHigh\":\"50\",\"m_strLow\":\"50\","
        "\"m_strHighTarget\":\"50\",\"m_strLowTarget\":\"50\"}]}\n");

    CRun table = Run({ "alerts", path });
    EXPECT_EQ(table.status, 3);
    // rfind from position 0 checks that the table starts with its header line.
    EXPECT_EQ(table.out.rfind("Symbol  Band  Last", 0), 0u) << table.out;
    // The columns are padded to fixed widths, so the row text includes the spaces between the
    // fields.
    EXPECT_NE(table.out.find("\nLOWDAY  low   30 1/8"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("\nBOTH    high  50"), std::string::npos) << table.out;
    for (const char* quiet : { "INBAND", "UNARMED", "FUND", "NODAYLOW" })
        EXPECT_EQ(table.out.find(quiet), std::string::npos) << quiet;
    EXPECT_EQ(Read(path), before) << "alerts never writes";
}

// With nothing fired, the JSON form still prints an empty array, while the plain form prints
// nothing, header included, and exits 0.
TEST_F(AlertCommandsTest, AlertsWithNoBandReachedExitsZero)
{
    const QString path = SavePortfolio("p.tvn", { { "IBM", "100", "101", "99", "120", "80", TRUE, FALSE } });
    CRun json = Run({ "alerts", path, "--json" });
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out, "{\"fired\":[]}\n");
    CRun plain = Run({ "alerts", path });
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out, "");
}

// A missing file, a file cut short by three bytes and a file of four bytes the reader rejects all
// exit 1. Argument mistakes exit 2 instead: no file, an unknown format option, or a second file.
TEST_F(AlertCommandsTest, AlertsOnAFileThatCannotBeReadExitsOne)
{
    EXPECT_EQ(Run({ "alerts", Path("absent.tvn") }).status, 1);
    const std::string bytes = Read(SavePortfolio("p.tvn", { { "IBM", "100", "", "", "50", "", TRUE, FALSE } }));
    EXPECT_EQ(Run({ "alerts", Write("cut.tvn", bytes.substr(0, bytes.size() - 3)) }).status, 1);
    CRun unsupported = Run({ "alerts", Write("v2.tvn", std::string("\x02\x00\x00\x00", 4)) });
    EXPECT_EQ(unsupported.status, 1);
    EXPECT_NE(unsupported.err.find("cannot read"), std::string::npos) << unsupported.err;
    for (const QStringList& args :
         std::vector<QStringList> { { "alerts" }, { "alerts", "a.tvn", "--html" }, { "alerts", "a.tvn", "b.tvn" } })
        EXPECT_EQ(Run(args).status, 2) << args.join(' ').toStdString();
}

// name becomes the test's name. options follow the symbol on the command line. The last three
// fields are the targets and arm flag expected in the file afterwards.
struct CAlertCase {
    const char* name;
    QStringList options;
    const char* storedHigh;
    const char* storedLow;
    BOOL armed;
};

// Gives the parameterized cases the same saving helpers as the plain tests.
class AlertCommandTest : public AlertCommandsTest, public testing::WithParamInterface<CAlertCase> { };

TEST_P(AlertCommandTest, AppliesTheTargetsAndSaves)
{
    const CAlertCase& c = GetParam();
    // GE has no targets and is not armed. IBM holds 99 and 1 and is armed, so each case shows what
    // is kept, cleared or replaced.
    const QString path = SavePortfolio(
        "p.tvn", { { "GE", "", "", "", "", "", FALSE, FALSE }, { "IBM", "", "", "", "99", "1", TRUE, FALSE } });

    CRun run = Run(QStringList { "alert", path, "IBM" } + c.options);
    ASSERT_EQ(run.status, 0) << run.err;
    CTavrinDoc doc;
    // The file is reopened, so the checks read what the command stored on disk and not what it
    // printed.
    ASSERT_TRUE(doc.OnOpenDocument(path.toStdString()));
    // Index 1 is IBM because SavePortfolio keeps the given order.
    const CStkTicker& ibm = *doc.m_arrTickers[1];
    EXPECT_EQ(ibm.m_strHighTarget.str(), c.storedHigh);
    EXPECT_EQ(ibm.m_strLowTarget.str(), c.storedLow);
    EXPECT_EQ(ibm.m_bAlert, c.armed);
    EXPECT_TRUE(doc.m_arrTickers[0]->m_strHighTarget.IsEmpty()) << "other tickers untouched";
}

// With --decimals, fractions are stored as six-decimal text, so 12 1/2 becomes 12.500000 and 9 3/4
// becomes 9.750000. Emptying both targets disarms the ticker. Any other case leaves it armed,
// including one that gives no target at all. Surrounding blanks are trimmed, and an all-blank
// target clears it.
INSTANTIATE_TEST_SUITE_P(
    Targets, AlertCommandTest,
    testing::Values(CAlertCase { "HighAsTypedLowKept", { "--high", "12 1/2" }, "12 1/2", "1", TRUE },
                    CAlertCase { "DecimalsStoreFractionsAsDecimals",
                                 { "--high", "12 1/2", "--low", "9 3/4", "--decimals" },
                                 "12.500000",
                                 "9.750000",
                                 TRUE },
                    CAlertCase { "EmptyLowClearsIt", { "--low", "" }, "99", "", TRUE },
                    CAlertCase { "BothEmptyDisarm", { "--high", "", "--low", "" }, "", "", FALSE },
                    CAlertCase { "NothingGivenReappliesTheStoredBand", {}, "99", "1", TRUE },
                    CAlertCase {
                        "BlanksAroundATargetAreDropped", { "--high", " 12.50 ", "--low", "  " }, "12.50", "", TRUE }),
    [](const testing::TestParamInfo<CAlertCase>& param) { return std::string(param.param.name); });

TEST_F(AlertCommandsTest, AlertThenAlertsReportsTheBandReached)
{
    // IBM starts unarmed with no targets, so the first listing finds nothing.
    const QString path = SavePortfolio("p.tvn", { { "IBM", "150 1/4", "151", "149", "", "", FALSE, FALSE } });
    EXPECT_EQ(Run({ "alerts", path }).status, 0);
    // Setting a high target arms the ticker, and the day high of 151 reaches 150, so the next
    // listing exits 3.
    ASSERT_EQ(Run({ "alert", path, "IBM", "--high", "150" }).status, 0);
    EXPECT_EQ(Run({ "alerts", path }).status, 3);
}

// A target that does not read as a price (a word reads as 0, which every price
// reaches) is refused before the file is even opened, saying what was read.
TEST_F(AlertCommandsTest, AlertRefusesATargetThatIsNotAPrice)
{
    const QString path = SavePortfolio("p.tvn", { { "IBM", "", "", "", "99", "1", TRUE, FALSE } });
    const std::string before = Read(path);
    // Each case holds one bad target: a word, a comma decimal, a negative low next to a valid
    // high, and a zero denominator. The message quotes the option and the text as given.
    const std::pair<QStringList, std::string> cases[] = {
        { { "--high", "abc" }, "--high \"abc\": Please enter a price such as 12 1/2 or 12.50." },
        { { "--low", "12,50" }, "--low \"12,50\": Please enter a price such as 12 1/2 or 12.50." },
        { { "--high", "10", "--low", "-5" }, "--low \"-5\": Please enter a price such as 12 1/2 or 12.50." },
        { { "--high", "12 1/0" }, "--high \"12 1/0\": Please enter a price such as 12 1/2 or 12.50." },
    };
    for (const auto& [options, said] : cases) {
        // An absent file would otherwise give exit 1, so getting exit 2 for it too shows that the
        // target is checked first.
        for (const QString& file : { path, Path("absent.tvn") }) {
            const CRun run = Run(QStringList { "alert", file, "IBM" } + options);
            EXPECT_EQ(run.status, 2) << run.err;
            // The message must start the error output, after the program name prefix.
            EXPECT_EQ(run.err.rfind("tavrin-cli: " + said + "\n", 0), 0u) << run.err;
            EXPECT_TRUE(run.out.empty()) << run.out;
        }
    }
    EXPECT_EQ(Read(path), before);
}

// An unknown symbol is a failure with the file, exit 1, and nothing is saved.
TEST_F(AlertCommandsTest, AlertForAnUnknownSymbolWritesNothing)
{
    const QString path = SavePortfolio("p.tvn", { { "IBM", "", "", "", "", "", FALSE, FALSE } });
    const std::string before = Read(path);
    CRun run = Run({ "alert", path, "XYZ", "--high", "10" });
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("has no ticker XYZ"), std::string::npos) << run.err;
    EXPECT_EQ(Read(path), before);

    // A missing file with valid arguments also exits 1.
    EXPECT_EQ(Run({ "alert", Path("absent.tvn"), "IBM", "--high", "10" }).status, 1);
    // Usage mistakes exit 2: no symbol, --high without a value, an unknown option, or a second
    // symbol.
    for (const QStringList& args : std::vector<QStringList> { { "alert", path },
                                                              { "alert", path, "IBM", "--high" },
                                                              { "alert", path, "IBM", "--target", "3" },
                                                              { "alert", path, "IBM", "GE" } })
        EXPECT_EQ(Run(args).status, 2) << args.join(' ').toStdString();
    // None of the rejected runs changed the file.
    EXPECT_EQ(Read(path), before);
}

} // namespace
