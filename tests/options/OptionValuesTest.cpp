// The options sheet's values: filled from the document, written back with their rules;
// the wave file chosen on its own; the chart directory check; the number fields.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include "platform/IntegerText.h"
#include "options/OptionValues.h"

namespace {

// A fresh document read into the sheet gives these starting values; the minutes field shows the
// stored interval in whole minutes, so the default 900000 ms appears here as 15.
TEST(OptionValues, FilledFromADefaultDocument)
{
    CTavrinDoc doc;
    const COptionValues values = ReadOptionValues(doc);
    EXPECT_EQ(values.m_bAskDelete, FALSE);
    EXPECT_EQ(values.m_bSaveOnExit, FALSE);
    EXPECT_EQ(values.m_bForceUpper, TRUE);
    EXPECT_EQ(values.m_nFormat, 0);
    EXPECT_EQ(values.m_nMinutes, 15u);
    EXPECT_EQ(values.m_bNoWeekends, FALSE);
    EXPECT_EQ(values.m_nMode, 1);
    EXPECT_EQ(values.m_strOpen.str(), "9:30");
    EXPECT_EQ(values.m_strClose.str(), "16:30");
    EXPECT_EQ(values.m_nMaxSymbols, 5);
    EXPECT_EQ(values.m_bProxy, FALSE);
    EXPECT_EQ(values.m_nFrequency, 0);
    EXPECT_EQ(values.m_nType, 0);
    EXPECT_EQ(values.m_nRepeat, 60u);
    EXPECT_EQ(values.m_strDuration.str(), "100");
    EXPECT_EQ(values.m_strUnit.str(), "Days");
    EXPECT_TRUE(values.m_strDirectory.IsEmpty());
}

// Every page's field changes except the proxy and the minutes, so no proxy change is reported and
// the interval is written back as 15 × 60000 = 900000 ms.
TEST(OptionValues, EveryPageWrittenBackAndTheDocumentMarkedModified)
{
    CTavrinDoc doc;
    // A stored wave path set before reading, so the check below can show that typing in the wave
    // field does not replace it.
    doc.m_strAlertWave = "/sounds/old.wav";
    COptionValues values = ReadOptionValues(doc);
    values.m_bAskDelete = TRUE;
    values.m_bSaveOnExit = TRUE;
    values.m_bForceUpper = FALSE;
    values.m_nFormat = 1;
    values.m_bNoWeekends = TRUE;
    values.m_nMode = 2;
    values.m_strOpen = "10:00";
    values.m_strClose = "15:45";
    values.m_nMaxSymbols = 0;
    values.m_nFrequency = 1;
    values.m_nType = 4;
    values.m_nRepeat = 30;
    values.m_strWaveFile = "/sounds/typed.wav";
    values.m_strDuration = "10";
    values.m_strUnit = "Weeks";

    // WriteOptionValues copies the sheet into the document and returns flags for the caller:
    // bUpdatesOff for mode 0, and bProxyChanged as the proxy cases below spell out.
    const COptionsOutcome outcome = WriteOptionValues(doc, values);
    EXPECT_FALSE(outcome.bUpdatesOff);
    EXPECT_FALSE(outcome.bProxyChanged);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.m_bAskBeforeDelete, TRUE);
    EXPECT_EQ(doc.m_bAutoSave, TRUE);
    EXPECT_EQ(doc.m_bUpperCase, FALSE);
    EXPECT_EQ(doc.m_nPriceFormat, 1);
    EXPECT_EQ(doc.m_bSkipWeekends, TRUE);
    EXPECT_EQ(doc.m_nUpdateMode, 2);
    EXPECT_EQ(doc.m_strMarketOpen.str(), "10:00");
    EXPECT_EQ(doc.m_strMarketClose.str(), "15:45");
    EXPECT_EQ(doc.m_nMaxPerRequest, 0) << "accepted as typed; request building counts it as 1";
    EXPECT_EQ(doc.m_nUpdateInterval, 900000);
    EXPECT_EQ(doc.m_nAlertFrequency, 1);
    EXPECT_EQ(doc.m_nAlertType, 4);
    EXPECT_EQ(doc.m_nAlertRepeat, 30);
    EXPECT_EQ(doc.m_strAlertWave.str(), "/sounds/old.wav") << "only choosing a file stores it";
    EXPECT_EQ(doc.m_strChartDuration.str(), "10");
    EXPECT_EQ(doc.m_strChartUnit.str(), "Weeks");
}

// Mode 0 turns updates off; the mode is still stored as 0, and the outcome flags it for the
// caller.
TEST(OptionValues, UpdatesOffWhenTheModeIsZero)
{
    CTavrinDoc doc;
    COptionValues values = ReadOptionValues(doc);
    values.m_nMode = 0;
    EXPECT_TRUE(WriteOptionValues(doc, values).bUpdatesOff);
    EXPECT_EQ(doc.m_nUpdateMode, 0);
}

// The interval stored before, in milliseconds; the minutes typed on the sheet; and the interval in
// milliseconds expected after writing.
struct CIntervalCase {
    const char* name;
    std::int32_t before;
    std::uint32_t minutes;
    std::int32_t after;
};

class UpdateIntervalTest : public testing::TestWithParam<CIntervalCase> { };

// Reading first fills the other fields from the same document, so only the minutes differ from
// what is stored when writing.
TEST_P(UpdateIntervalTest, MinutesBecomeTheInterval)
{
    const CIntervalCase& c = GetParam();
    CTavrinDoc doc;
    doc.m_nUpdateInterval = c.before;
    COptionValues values = ReadOptionValues(doc);
    values.m_nMinutes = c.minutes;
    WriteOptionValues(doc, values);
    EXPECT_EQ(doc.m_nUpdateInterval, c.after);
}

// Typed minutes become minutes × 60000 ms, so 20 gives 1200000, and zero falls back to 15 minutes
// whatever was stored. The interval is rebuilt from the minutes, so 90000 ms read as 1 minute
// writes back as 60000 and loses 30 seconds. Products above 2147483647 stop there: 71583 × 60000 =
// 4294980000 is just past 2^32 and would wrap in 32 bits to 12704 ms.
INSTANTIATE_TEST_SUITE_P(
    Intervals, UpdateIntervalTest,
    testing::Values(CIntervalCase { "ZeroMeansFifteen", 900000, 0, 900000 },
                    CIntervalCase { "ZeroFromTwentyMeansFifteen", 1200000, 0, 900000 },
                    CIntervalCase { "Twenty", 900000, 20, 1200000 },
                    CIntervalCase { "UnchangedWholeMinutesKeepTheInterval", 1200000, 20, 1200000 },
                    CIntervalCase { "NinetySecondsShownAsOneMinuteBecomeOne", 90000, 1, 60000 },
                    CIntervalCase { "NinetySecondsSetToTwoMinutes", 90000, 2, 120000 },
                    CIntervalCase { "LargeCountStopsAtTheLongestTimer", 900000, 100000, 2147483647 },
                    CIntervalCase { "CountThatWouldWrapToSecondsStopsAtTheLongestTimer", 900000, 71583, 2147483647 }),
    [](const testing::TestParamInfo<CIntervalCase>& param) { return std::string(param.param.name); });

// Reading keeps whole minutes and drops the rest: 90000 ms is 1.5 minutes and shows as 1.
TEST(OptionValues, NinetySecondsShowAsOneMinute)
{
    CTavrinDoc doc;
    doc.m_nUpdateInterval = 90000;
    EXPECT_EQ(ReadOptionValues(doc).m_nMinutes, 1u);
}

// What the document held, what the sheet is given, what the document must hold after writing, and
// whether the write reports a change.
struct CProxyCase {
    const char* name;
    BOOL useBefore;
    const char* hostBefore;
    const char* portBefore;
    BOOL use;
    const char* host;
    const char* port;
    BOOL useAfter;
    const char* hostAfter;
    const char* portAfter;
    bool changed;
};

class ProxyWriteTest : public testing::TestWithParam<CProxyCase> { };

// Both the document's own proxy fields and the host copied into the document's queue are checked.
TEST_P(ProxyWriteTest, ProxyChangesAreWrittenAndReported)
{
    const CProxyCase& c = GetParam();
    CTavrinDoc doc;
    doc.m_bUseProxy = c.useBefore;
    doc.m_strProxyHost = c.hostBefore;
    doc.m_strProxyPort = c.portBefore;
    COptionValues values = ReadOptionValues(doc);
    values.m_bProxy = c.use;
    values.m_strHost = c.host;
    values.m_strPort = c.port;

    EXPECT_EQ(WriteOptionValues(doc, values).bProxyChanged, c.changed);
    EXPECT_EQ(doc.m_bUseProxy, c.useAfter);
    EXPECT_EQ(doc.m_strProxyHost.str(), c.hostAfter);
    EXPECT_EQ(doc.m_strProxyPort.str(), c.portAfter);
    EXPECT_EQ(doc.m_pQueue->m_strProxyHost.str(), c.hostAfter) << "the workers' copy";
}

// Turning the proxy off empties host and port even when they are still typed. A host typed while
// the proxy stays off is not stored, yet a change is still reported. Hosts are compared byte for
// byte, so a change of case alone counts.
INSTANTIATE_TEST_SUITE_P(
    Proxies, ProxyWriteTest,
    testing::Values(
        CProxyCase { "NoneStaysNone", FALSE, "", "", FALSE, "", "", FALSE, "", "", false },
        CProxyCase { "SameProxyNoChange", TRUE, "proxy", "3128", TRUE, "proxy", "3128", TRUE, "proxy", "3128", false },
        CProxyCase { "TurnedOn", FALSE, "", "", TRUE, "proxy", "3128", TRUE, "proxy", "3128", true },
        CProxyCase { "OtherPort", TRUE, "proxy", "3128", TRUE, "proxy", "8080", TRUE, "proxy", "8080", true },
        CProxyCase { "TurnedOffEmptiesHostAndPort", TRUE, "proxy", "3128", FALSE, "proxy", "3128", FALSE, "", "",
                     true },
        CProxyCase { "HostTypedWhileOffIsNotKept", FALSE, "", "", FALSE, "proxy", "", FALSE, "", "", true },
        CProxyCase { "ComparedExactly", TRUE, "proxy", "3128", TRUE, "Proxy", "3128", TRUE, "Proxy", "3128", true }),
    [](const testing::TestParamInfo<CProxyCase>& param) { return std::string(param.param.name); });

struct CDirectoryCase {
    const char* name;
    const char* typed;
    const char* stored;
};

class ChartDirectoryWriteTest : public testing::TestWithParam<CDirectoryCase> { };

// Only the directory changes before writing; its stored form must reach both the document and the
// queue's copy.
TEST_P(ChartDirectoryWriteTest, DirectoryEndsInASlashUnlessEmpty)
{
    CTavrinDoc doc;
    COptionValues values = ReadOptionValues(doc);
    values.m_strDirectory = GetParam().typed;
    WriteOptionValues(doc, values);
    EXPECT_EQ(doc.m_strChartDir.str(), GetParam().stored);
    EXPECT_EQ(doc.m_pQueue->m_strChartDir.str(), GetParam().stored) << "the workers' copy";
}

// A slash is added when the text does not already end in one, for absolute and relative paths
// alike; an empty text stays empty rather than becoming a lone slash.
INSTANTIATE_TEST_SUITE_P(Directories, ChartDirectoryWriteTest,
                         testing::Values(CDirectoryCase { "Appended", "/home/me/charts", "/home/me/charts/" },
                                         CDirectoryCase { "KeptWhenPresent", "/home/me/charts/", "/home/me/charts/" },
                                         CDirectoryCase { "Relative", "charts", "charts/" },
                                         CDirectoryCase { "EmptyStaysEmpty", "", "" }),
                         [](const testing::TestParamInfo<CDirectoryCase>& param) {
                             return std::string(param.param.name);
                         });

// Type and repeat are changed first to show that choosing a file keeps the sheet's unsaved values.
// The path goes to both the document and the sheet at once, while the document's alert type keeps
// its default until the sheet is written.
TEST(OptionValues, ChosenWaveFileIsStoredAtOnceAndKeepsThePageAsTheUserLeftIt)
{
    CTavrinDoc doc;
    COptionValues values = ReadOptionValues(doc);
    values.m_nType = 4;
    values.m_nRepeat = 5;

    ChooseWaveFile(doc, values, "/sounds/ding.wav");
    EXPECT_EQ(doc.m_strAlertWave.str(), "/sounds/ding.wav") << "stored even if the sheet is cancelled";
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(values.m_strWaveFile.str(), "/sounds/ding.wav");
    EXPECT_EQ(values.m_nType, 4);
    EXPECT_EQ(values.m_nRepeat, 5u);
    EXPECT_EQ(doc.m_nAlertType, 0) << "the rest waits for the sheet to be confirmed";
}

// --- the chart directory check -----------------------------------------------------

class ChartDirectoryCheckTest : public testing::Test {
protected:
    // A temporary tree with a nested chart directory and a plain file becomes the current
    // directory, so relative names in the checks resolve inside it; the old current directory is
    // saved first for TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("charts/inner"));
        // Opening for writing creates an empty file, which the check must refuse as not a
        // directory.
        QFile file(m_dir.filePath("file.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        m_cwd = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
    // The current directory is process-wide, so it is put back for later tests.
    void TearDown() override { QDir::setCurrent(m_cwd); }

    QTemporaryDir m_dir;
    QString m_cwd;
};

TEST_F(ChartDirectoryCheckTest, ExistingDirectoriesPassWithoutMovingTheCurrentDirectory)
{
    const std::string root = m_dir.path().toStdString();
    // An empty text is accepted, and a trailing slash makes no difference. Relative names resolve
    // from the current directory set in SetUp. Missing names and a plain file are refused.
    const std::pair<std::string, bool> cases[] = {
        { "", true },         { root + "/charts", true },   { root + "/charts/", true },
        { "charts", true },   { "charts/inner", true },     { root + "/missing", false },
        { "missing", false }, { root + "/file.txt", false }
    };
    for (const auto& [directory, accepted] : cases) {
        EXPECT_EQ(ChartDirectoryAccepted(directory), accepted) << directory;
        // Checked after every call, so a check that entered a directory and did not return is
        // caught on the case that moved it.
        EXPECT_EQ(QDir::currentPath(), m_dir.path()) << "checking " << directory << " moved the current directory";
    }
}

TEST_F(ChartDirectoryCheckTest, DirectoryThatCannotBeEnteredIsRefused)
{
    // With effective user id 0 the permission bits do not stop entering, so the refusal cannot be
    // shown.
    if (geteuid() == 0)
        GTEST_SKIP() << "root enters every directory";
    const QString locked = m_dir.filePath("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    // Read and write but no execute bit: the directory exists but cannot be entered.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(ChartDirectoryAccepted(locked.toStdString()));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// --- number fields -------------------------------------------------------------------

struct CNumberCase {
    const char* text;
    bool signedOk;
    std::int32_t signedValue;
    bool unsignedOk;
    std::uint32_t unsignedValue;
};

class NumberFieldTest : public testing::TestWithParam<CNumberCase> { };

TEST_P(NumberFieldTest, FieldsReadWholeNumbersAndRefuseTheRest)
{
    const CNumberCase& c = GetParam();
    // Both values start at 77, which no case expects, so a refused text shows as the value left
    // untouched.
    std::int32_t signedValue = 77;
    std::uint32_t unsignedValue = 77;
    EXPECT_EQ(ReadSignedText(c.text, signedValue), c.signedOk);
    EXPECT_EQ(signedValue, c.signedOk ? c.signedValue : 77) << "a refused text leaves the value";
    EXPECT_EQ(ReadUnsignedText(c.text, unsignedValue), c.unsignedOk);
    EXPECT_EQ(unsignedValue, c.unsignedOk ? c.unsignedValue : 77u);
}

// Spaces and tabs around the digits are allowed, but a trailing newline, inner spaces, decimals
// and trailing words are not. Leading zeros read as decimal, and no hexadecimal prefix is taken.
// Only the signed reader takes a sign. The limits sit at each type's edge: 2147483648 is one past
// the signed maximum yet fits unsigned, and 4294967296 overflows both.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberFieldTest,
    testing::Values(CNumberCase { "15", true, 15, true, 15 }, CNumberCase { "0", true, 0, true, 0 },
                    CNumberCase { " \t15\t ", true, 15, true, 15 }, CNumberCase { "007", true, 7, true, 7 },
                    CNumberCase { "-5", true, -5, false, 0 }, CNumberCase { "+5", true, 5, false, 0 },
                    CNumberCase { "", false, 0, false, 0 }, CNumberCase { "  ", false, 0, false, 0 },
                    CNumberCase { "-", false, 0, false, 0 }, CNumberCase { "- 5", false, 0, false, 0 },
                    CNumberCase { "1.5", false, 0, false, 0 }, CNumberCase { "15 minutes", false, 0, false, 0 },
                    CNumberCase { "1 5", false, 0, false, 0 }, CNumberCase { "abc", false, 0, false, 0 },
                    CNumberCase { "0x10", false, 0, false, 0 }, CNumberCase { "15\n", false, 0, false, 0 },
                    CNumberCase { "2147483647", true, 2147483647, true, 2147483647u },
                    CNumberCase { "-2147483648", true, INT32_MIN, false, 0 },
                    CNumberCase { "2147483648", false, 0, true, 2147483648u },
                    CNumberCase { "4294967295", false, 0, true, 4294967295u },
                    CNumberCase { "4294967296", false, 0, false, 0 },
                    CNumberCase { "99999999999999999999999", false, 0, false, 0 }));

} // namespace
