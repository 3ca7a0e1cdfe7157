// tavrin-cli options on real portfolio files: what it prints, what reaches the file,
// and that a refused setting writes nothing.

#include "tests/cli/CliFixture.h"

#include <QDir>

#include <functional>

namespace {

// Fixture whose SavePortfolio writes one ticker plus several settings that differ from a fresh
// document's. Cases can then tell a setting the command left alone from one it reset.
class OptionsCommandTest : public CliTest {
protected:
    // A portfolio with a proxy in use and an interval that is not whole minutes.
    QString SavePortfolio()
    {
        CTavrinDoc doc;
        doc.m_arrTickers.push_back(std::make_unique<CStkTicker>("IBM"));
        // The interval is kept in milliseconds: the write cases below store minutes times 60000,
        // so 90000 is 1.5 minutes.
        doc.m_nUpdateInterval = 90000;
        doc.m_bUseProxy = TRUE;
        doc.m_strProxyHost = "proxy";
        doc.m_strProxyPort = "3128";
        // No trailing slash here, so ChartDirectoryNormalised can show that a slash is added only
        // when chart-dir is named.
        doc.m_strChartDir = "/old/charts";
        return Save("p.tvn", doc);
    }
};

// The expected text pins each default of a freshly constructed document and the order of the pages
// and of the keys within each page.
TEST_F(OptionsCommandTest, PrintsThePagesAsTheSheetFillsThem)
{
    CTavrinDoc fresh;
    const QString path = Save("fresh.tvn", fresh);
    CRun run = Run({ "options", path });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "[General]\nask-delete=0\nsave-on-exit=0\nupper-case=1\n"
                       "[Updates]\nminutes=15\nno-weekends=0\nupdate-mode=1\nopen=9:30\nclose=16:30\nmax-symbols=5\n"
                       "[Proxy]\nuse-proxy=0\nproxy-host=\nproxy-port=\n"
                       "[Price Alerts]\nalert-frequency=0\nalert-type=0\nalert-repeat=60\nwave-file=\n"
                       "[Charts]\nchart-duration=100\nchart-unit=Days\nchart-dir=\n");
    // 90000 / 60000 = 1.5, and the printed value is 1, so the fraction is dropped rather than
    // rounded up.
    EXPECT_NE(Run({ "options", SavePortfolio() }).out.find("\nminutes=1\n"), std::string::npos)
        << "90 seconds show as whole minutes";
}

// name becomes the gtest test name; assignments follow the path on the command line; check runs on
// the document read back from disk.
struct CWriteCase {
    const char* name;
    QStringList assignments;
    std::function<void(const CTavrinDoc&)> check;
};

class OptionsWriteTest : public OptionsCommandTest, public testing::WithParamInterface<CWriteCase> { };

// Every case starts from a newly saved portfolio and reopens the file after the run. The check
// therefore sees only what reached the disk, and the ticker count shows that writing settings
// keeps the portfolio's contents.
TEST_P(OptionsWriteTest, WritesOnlyTheNamedSettingsByTheSheetsRules)
{
    const QString path = SavePortfolio();
    CRun run = Run(QStringList { "options", path } + GetParam().assignments);
    ASSERT_EQ(run.status, 0) << run.err;
    CTavrinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.toStdString()));
    GetParam().check(doc);
    ASSERT_EQ(doc.m_arrTickers.size(), 1u) << "the portfolio is kept";
}

INSTANTIATE_TEST_SUITE_P(
    Writes, OptionsWriteTest,
    testing::Values(CWriteCase { "UnnamedSettingsStayAsTheyAre",
                                 { "open=10:00" },
                                 [](const CTavrinDoc& doc) {
                                     // The interval stays 90000 although 90000 is not whole
                                     // minutes: an unnamed setting is not passed through the
                                     // minutes conversion.
                                     EXPECT_EQ(doc.m_strMarketOpen.str(), "10:00");
                                     EXPECT_EQ(doc.m_nUpdateInterval, 90000);
                                     EXPECT_EQ(doc.m_strProxyHost.str(), "proxy");
                                     EXPECT_EQ(doc.m_strChartDir.str(), "/old/charts") << "not normalised unless named";
                                 } },
                    CWriteCase { "ZeroMinutesMeanFifteen",
                                 { "minutes=0" },
                                 [](const CTavrinDoc& doc) { EXPECT_EQ(doc.m_nUpdateInterval, 900000); } },
                    CWriteCase { "MinutesTimesSixtyThousand",
                                 { "minutes= 20 " },
                                 [](const CTavrinDoc& doc) { EXPECT_EQ(doc.m_nUpdateInterval, 1200000); } },
                    CWriteCase { "ProxyOffEmptiesHostAndPort",
                                 { "use-proxy=0" },
                                 [](const CTavrinDoc& doc) {
                                     // Only use-proxy is named, yet host and port are emptied
                                     // along with it.
                                     EXPECT_EQ(doc.m_bUseProxy, FALSE);
                                     EXPECT_EQ(doc.m_strProxyHost.str(), "");
                                     EXPECT_EQ(doc.m_strProxyPort.str(), "");
                                 } },
                    CWriteCase { "ProxyPortAlone",
                                 { "proxy-port=8080" },
                                 [](const CTavrinDoc& doc) {
                                     // Naming the port alone leaves use-proxy and the host as
                                     // saved.
                                     EXPECT_EQ(doc.m_bUseProxy, TRUE);
                                     EXPECT_EQ(doc.m_strProxyHost.str(), "proxy");
                                     EXPECT_EQ(doc.m_strProxyPort.str(), "8080");
                                 } },
                    CWriteCase { "ChartDirectoryNormalised",
                                 { "chart-dir=/tmp" },
                                 [](const CTavrinDoc& doc) { EXPECT_EQ(doc.m_strChartDir.str(), "/tmp/"); } },
                    CWriteCase { "EmptyChartDirectoryStaysEmpty",
                                 { "chart-dir=" },
                                 [](const CTavrinDoc& doc) { EXPECT_EQ(doc.m_strChartDir.str(), ""); } },
                    CWriteCase { "ChecksRadiosAndNumbers",
                                 { "ask-delete=1", "save-on-exit=1", "upper-case=0", "no-weekends=1", "update-mode=2",
                                   "close=15:45", "max-symbols=-3", "alert-frequency=1", "alert-type=4",
                                   "alert-repeat=30", "chart-duration=10", "chart-unit=Months" },
                                 [](const CTavrinDoc& doc) {
                                     // One run sets many settings at once. max-symbols=-3 is
                                     // accepted because that field only needs an integer, while
                                     // minutes and alert-repeat need positive integers (see the
                                     // refusal cases).
                                     EXPECT_EQ(doc.m_bAskBeforeDelete, TRUE);
                                     EXPECT_EQ(doc.m_bAutoSave, TRUE);
                                     EXPECT_EQ(doc.m_bUpperCase, FALSE);
                                     EXPECT_EQ(doc.m_bSkipWeekends, TRUE);
                                     EXPECT_EQ(doc.m_nUpdateMode, 2);
                                     EXPECT_EQ(doc.m_strMarketClose.str(), "15:45");
                                     EXPECT_EQ(doc.m_nMaxPerRequest, -3);
                                     EXPECT_EQ(doc.m_nAlertFrequency, 1);
                                     EXPECT_EQ(doc.m_nAlertType, 4);
                                     EXPECT_EQ(doc.m_nAlertRepeat, 30);
                                     // chart-duration is stored as text, so "10" is compared as a
                                     // string.
                                     EXPECT_EQ(doc.m_strChartDuration.str(), "10");
                                     EXPECT_EQ(doc.m_strChartUnit.str(), "Months");
                                 } },
                    CWriteCase { "LaterAssignmentWins",
                                 { "alert-repeat=5", "alert-repeat=7" },
                                 [](const CTavrinDoc& doc) { EXPECT_EQ(doc.m_nAlertRepeat, 7); } }),
    [](const testing::TestParamInfo<CWriteCase>& param) { return std::string(param.param.name); });

// A relative wave path, given while the working directory is the test's temporary directory, must
// be stored as the resolved absolute path.
TEST_F(OptionsCommandTest, WaveFileIsStoredByItsFullPath)
{
    const QString path = SavePortfolio();
    // The file must exist; a missing or empty path is refused with "no such file".
    Write("ding.wav", "RIFF");
    QProcess process;
    // The child runs in the fixture's directory so that ./ding.wav resolves against it.
    process.setWorkingDirectory(m_dir.path());
    process.start(TAVRIN_CLI, { "options", "p.tvn", "wave-file=./ding.wav" });
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    CTavrinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.toStdString()));
    // canonicalPath resolves any links in the temporary directory's path, matching the fully
    // resolved form the command stores.
    EXPECT_EQ(doc.m_strAlertWave.str(), QDir(m_dir.path()).canonicalPath().toStdString() + "/ding.wav");
}

// message is a substring that must appear in standard error; the full "name=value: text" form is
// used where the cases check the prefix too.
struct CRefusalCase {
    const char* name;
    QStringList assignments;
    const char* message;
};

class OptionsRefusalTest : public OptionsCommandTest, public testing::WithParamInterface<CRefusalCase> { };

// A refusal is a usage error (status 2), and the file's bytes must be identical afterwards.
TEST_P(OptionsRefusalTest, RefusedSettingExitsTwoAndWritesNothing)
{
    const QString path = SavePortfolio();
    // Raw bytes are compared rather than reloaded values, so even a rewrite with the same settings
    // would fail the test.
    const std::string before = Read(path);
    CRun run = Run(QStringList { "options", path } + GetParam().assignments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_EQ(Read(path), before);
}

// MissingChartDirectory and UnknownName put a valid assignment before the refused one. Because the
// file stays byte-identical, nothing is written even for assignments that passed.
INSTANTIATE_TEST_SUITE_P(
    Refusals, OptionsRefusalTest,
    testing::Values(
        CRefusalCase { "MinutesNotANumber", { "minutes=abc" }, "minutes=abc: Please enter a positive integer." },
        CRefusalCase { "NegativeMinutes", { "minutes=-1" }, "Please enter a positive integer." },
        CRefusalCase { "RepeatWithDecimals", { "alert-repeat=1.5" }, "Please enter a positive integer." },
        CRefusalCase { "MaxSymbolsNotANumber", { "max-symbols=five" }, "max-symbols=five: Please enter an integer." },
        CRefusalCase {
            "MissingChartDirectory", { "open=10:00", "chart-dir=/no/such/dir" }, "Please enter a valid directory" },
        CRefusalCase { "ChartDirectoryThatIsAFile", { "chart-dir=/etc/passwd" }, "Please enter a valid directory" },
        CRefusalCase { "MissingWaveFile", { "wave-file=/no/such.wav" }, "wave-file=/no/such.wav: no such file" },
        CRefusalCase { "EmptyWaveFile", { "wave-file=" }, "no such file" },
        CRefusalCase { "CheckBoxTwo", { "ask-delete=2" }, "takes 0 or 1" },
        CRefusalCase { "RadioOutOfRange", { "alert-type=6" }, "0 to 5" },
        CRefusalCase { "UnitNotInTheList", { "chart-unit=Years" }, "Days, Weeks or Months" },
        CRefusalCase { "UnknownName", { "minutes=5", "colour=red" }, "unknown setting colour" },
        CRefusalCase { "Malformed", { "minutes" }, "not an assignment" },
        CRefusalCase { "NoName", { "=5" }, "not an assignment" }),
    [](const testing::TestParamInfo<CRefusalCase>& param) { return std::string(param.param.name); });

// Files that cannot be read exit 1, unlike the usage errors above, which exit 2.
TEST_F(OptionsCommandTest, FilesThatCannotBeReadExitOne)
{
    EXPECT_EQ(Run({ "options", Path("absent.tvn") }).status, 1);
    // Four bytes the command cannot open as a portfolio.
    const QString unsupported = Write("v2.tvn", std::string("\x02\x00\x00\x00", 4));
    EXPECT_EQ(Run({ "options", unsupported, "minutes=5" }).status, 1);
    // Even with a valid assignment, the unreadable file is left exactly as it was.
    EXPECT_EQ(Read(unsupported), std::string("\x02\x00\x00\x00", 4)) << "not saved over";
}

// Help lists each setting with its page and the dialog label it matches. Radio choices appear on
// their own lines as a number and label, such as alert-type's choice 4.
TEST_F(OptionsCommandTest, HelpNamesEachSettingsPageAndControl)
{
    CRun help = Run({ "options", "--help" });
    EXPECT_EQ(help.status, 0);
    for (const char* line :
         { "ask-delete       General       \"Ask before deleting symbol\"",
           "minutes          Updates       \"Update prices every\" ... \"minutes\"",
           "use-proxy        Proxy         \"Use Proxy Host\"", "alert-type       Price Alerts  0 \"No alerts\"",
           "4 \"Play .WAV file:\"", "chart-dir        Charts        \"Copy charts to:\"" })
        EXPECT_NE(help.out.find(line), std::string::npos) << line << "\n" << help.out;
}

} // namespace
