// The local page of a technical chart, built from server pages written by hand; its
// file name; and writing it to the chart folder, real files in a temporary folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>

#include "charts/SaveTechChartPage.h"
#include "charts/TechChartPage.h"
#include "document/TavrinDoc.h"
#include "platform/FileIO.h"
#include "platform/StatusText.h"

namespace {

struct CPageCase {
    const char* name;
    const char* symbol;
    const char* server;
    const char* page; // null: the symbol is not in the server's page, no page
};

const CPageCase kPageCases[] = {
    { "ThreeImages", "IBM",
      "<HTML><H2>IBM</H2><IMG SRC=\"http://h/t/ibm1.gif\"><BR><IMG SRC=\"http://h/t/ibm2.gif\">"
      "<IMG SRC=\"http://h/t/ibm3.gif\"></HTML>",
      nullptr },
    { "FirstLinkWithoutTheSymbolIsLeftOut", "IBM",
      "IBM chart <A HREF=\"http://h/\">home</A><IMG SRC=\"http://h/ibm_a.gif\"><IMG SRC='http://h/ibm_b.gif'>",
      nullptr },
    { "UpperCaseSymbolLowerCaseAddresses", "MSFT", "<TITLE>MSFT</TITLE><IMG SRC=http://h/c/msft.gif>", nullptr },
    { "FewerThanThreeAddresses", "T", "<H2>T</H2><IMG SRC=\"http://h/t.gif\">", nullptr },
    { "NoAddressKeepsTheSymbolHeadAndTail", "IBM", "<P>IBM: no chart today</P>", nullptr },
    { "AddressesBeforeTheSymbolAreNotRead", "IBM",
      "<IMG SRC=\"http://h/ibm0.gif\"><H2>IBM</H2><IMG SRC=\"http://h/ibm1.gif\">", nullptr },
    { "AddressWithoutClosingBracketRunsToTheEnd", "IBM", "IBM http://h/ibm.gif", nullptr },
    { "SymbolAbsentGivesNoPage", "IBM", "<HTML>Unknown symbol ibm</HTML>", nullptr },
    { "EmptySymbolGivesNoPage", "", "<HTML>http://h/x.gif></HTML>", nullptr },
};

// The pages the cases above must give, in the same order.
const char* const kPages[] = {
    "<HTML><CENTER><IMG BORDER=\"0\" SRC=\"http://h/t/ibm1.gif\"><BR><IMG BORDER=\"0\"  SRC=\"http://h/t/ibm2.gif\">"
    "<BR><IMG BORDER=\"0\"  SRC=\"http://h/t/ibm3.gif\"><BR></CENTER></HTML>",
    "<HTML><CENTER><IMG BORDER=\"0\"  SRC=\"http://h/ibm_a.gif\"><BR><IMG BORDER=\"0\"  SRC=\"http://h/ibm_b.gif'>"
    "<BR></CENTER></HTML>",
    "<HTML><CENTER><IMG BORDER=\"0\" SRC=\"http://h/c/msft.gif><BR></CENTER></HTML>",
    "<HTML><CENTER><IMG BORDER=\"0\" SRC=\"http://h/t.gif\"><BR></CENTER></HTML>",
    "<HTML><CENTER></CENTER></HTML>",
    "<HTML><CENTER><IMG BORDER=\"0\" SRC=\"http://h/ibm1.gif\"><BR></CENTER></HTML>",
    "<HTML><CENTER><IMG BORDER=\"0\" SRC=\"http://h/ibm.gif><BR></CENTER></HTML>",
    nullptr,
    nullptr,
};

// Ties the two tables together, so kPages[i] always belongs to kPageCases[i].
static_assert(std::size(kPageCases) == std::size(kPages));

TEST(TechChartPage, BuiltFromTheServersPage)
{
    for (size_t i = 0; i < std::size(kPageCases); ++i) {
        const CPageCase& c = kPageCases[i];
        // The sentinel shows that a failed build leaves the output string as it was.
        CString page = "untouched";
        const bool built = BuildTechChartPage(c.symbol, c.server, page);
        EXPECT_EQ(built, kPages[i] != nullptr) << c.name;
        EXPECT_EQ(page.str(), kPages[i] ? kPages[i] : "untouched") << c.name;
    }
}

TEST(TechChartPage, FileNames)
{
    // One record is reused for every case, and only its indicator changes between cases.
    CStkTicker ibm("IBM");
    const struct {
        const char* dir;
        const char* symbol;
        int indicator; // -9: no record found
        const char* file;
    } cases[] = {
        { "/c", "IBM", 2, "/c/ibm_STO.HTML" },
        { "/c/", "ibm", 0, "/c/ibm_VOL.HTML" },
        { "/c", "ibm", 1, "/c/ibm_OBV.HTML" },
        { "/c", "ibm", 3, "/c/ibm_RSI.HTML" },
        { "/c", "ibm", 4, "/c/ibm_MACD.HTML" },
        { "/c", "ibm", 5, "/c/ibm_ROC.HTML" },
        { "/c", "ibm", -1, "/c/ibm.HTML" },
        { "/c", "ibm", 6, "/c/ibm.HTML" },
        { "/c", "ibm", -9, "/c/ibm.HTML" },
        { "", "ibm", 2, "ibm_STO.HTML" },
        { "/c", "../../etc/X", -9, "/c/______etc_x.HTML" },
        { "/c", "A\\B", -9, "/c/a_b.HTML" },
    };
    for (const auto& c : cases) {
        ibm.m_techChart.Edit().m_nIndicator = c.indicator;
        // The name uses c.symbol, lower-cased, not the record's symbol. The suffix depends on the
        // record's indicator: 0 VOL, 1 OBV, 2 STO, 3 RSI, 4 MACD, 5 ROC, and no suffix otherwise
        // or with no record. Every '.', '/' and '\' becomes '_', so "../../etc/X" gives six
        // underscores, then "etc_x".
        EXPECT_EQ(TechChartFileName(c.dir, c.symbol, c.indicator == -9 ? nullptr : &ibm).str(), c.file)
            << c.symbol << " " << c.indicator;
    }
}

// --- writing --------------------------------------------------------------------------

const char kServerPage[] = "<H2>IBM</H2><IMG SRC=\"http://h/ibm1.gif\">";
// The page BuildTechChartPage makes from kServerPage: one address after the symbol, so one image.
const char kLocalPage[] = "<HTML><CENTER><IMG BORDER=\"0\" SRC=\"http://h/ibm1.gif\"><BR></CENTER></HTML>";

class SaveTechChartPageTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test writes to an invalid folder.
        ASSERT_TRUE(m_dir.isValid());
        m_doc.m_strChartDir = Dir();
        // The document's container hands back the stored record, which is kept so tests can change
        // its indicator.
        m_ibm = m_doc.m_arrTickers.push_back(std::make_unique<CStkTicker>("IBM"));
        // Status texts are captured for the checks. The previous sink is restored in TearDown, so
        // later tests do not write into this fixture.
        m_previous = SetUpdateTextSink([this](const CString& text) { m_updates.push_back(text.str()); });
    }
    void TearDown() override { SetUpdateTextSink(std::move(m_previous)); }

    CString Dir() const { return CString(m_dir.path().toStdString()); }
    // The view's lookup: the record the typed symbol names.
    CTechPageResult Save(const CString& symbol, const CString& page)
    {
        return SaveTechChartPage(m_doc, symbol, page,
                                 [this](const CString& text) { return m_doc.FindTypedTicker(text); });
    }
    static void WriteFile(const CString& path, const std::string& bytes)
    {
        CString error;
        // A fatal assertion in a helper returns only from the helper, so callers carry on after a
        // failed write.
        ASSERT_TRUE(WriteFileAtomically(path, bytes, error)) << error.str();
    }
    static std::string Read(const CString& path)
    {
        std::string bytes;
        CString error;
        EXPECT_TRUE(ReadWholeFile(path, bytes, error)) << error.str();
        return bytes;
    }

    QTemporaryDir m_dir;
    CTavrinDoc m_doc;
    CStkTicker* m_ibm = nullptr;
    std::vector<std::string> m_updates;
    StatusTextSink m_previous;
};

TEST_F(SaveTechChartPageTest, WritesThePageUnderTheRecordsIndicatorAndSaysSo)
{
    m_ibm->m_techChart.Edit().m_nIndicator = 5;
    const CString file = Dir() + "/ibm_ROC.HTML";
    // The older file is longer than the new page. Writing over it in place would leave its tail
    // after kLocalPage.
    WriteFile(file, "an older page, longer than the new one ..............................");
    const CTechPageResult result = Save("IBM", kServerPage);
    EXPECT_EQ(result.m_outcome, CTechPageResult::Written);
    EXPECT_EQ(result.m_strFile, file);
    EXPECT_EQ(Read(file), kLocalPage);
    // A successful write reports exactly one status text, naming the file.
    EXPECT_EQ(m_updates, std::vector<std::string> { "Saving Graph to " + file.str() });
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList { "ibm_ROC.HTML" }) << "no temporary file left";
}

TEST_F(SaveTechChartPageTest, LowerCaseLookupMissesWithoutUpperCaseSoNoSuffix)
{
    // With upper-casing off, the lookup of the typed symbol finds no record, so the name has no
    // indicator suffix, like the -9 case in FileNames.
    m_doc.m_bUpperCase = FALSE;
    EXPECT_EQ(Save("IBM", kServerPage).m_strFile, Dir() + "/ibm.HTML");
    EXPECT_EQ(Read(Dir() + "/ibm.HTML"), kLocalPage);
}

TEST_F(SaveTechChartPageTest, SymbolNotInThePageWritesNothing)
{
    const CTechPageResult result = Save("IBM", "<HTML>Sorry, unknown symbol.</HTML>");
    EXPECT_EQ(result.m_outcome, CTechPageResult::NoChart);
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
    // No page means no file and no status text at all.
    EXPECT_TRUE(m_updates.empty());
}

TEST_F(SaveTechChartPageTest, UnwritableFolderDropsThePageAndNamesTheFile)
{
    WriteFile(Dir() + "/plain", "a file, not a folder");
    // Two kinds of bad folder: one that does not exist, and a plain file where the folder should
    // be.
    for (const CString& folder : { Dir() + "/absent", Dir() + "/plain" }) {
        m_updates.clear();
        m_doc.m_strChartDir = folder;
        const CTechPageResult result = Save("IBM", kServerPage);
        const CString file = folder + "/ibm_STO.HTML";
        EXPECT_EQ(result.m_outcome, CTechPageResult::WriteFailed) << folder.str();
        EXPECT_EQ(result.m_strFile, file);
        EXPECT_EQ(result.m_strFailure.str().rfind("Cannot write " + file.str() + ": ", 0), 0u)
            << result.m_strFailure.str();
        // The first status text is the "Saving Graph to" line and the second is the failure.
        ASSERT_EQ(m_updates.size(), 2u);
        EXPECT_EQ(m_updates.back(), result.m_strFailure.str());
    }
    EXPECT_FALSE(QFile::exists(m_dir.filePath("absent"))) << "the folder is not created";
    EXPECT_EQ(Read(Dir() + "/plain"), "a file, not a folder");
}

TEST_F(SaveTechChartPageTest, EmptyChartFolderIsTheCurrentDirectory)
{
    const QString before = QDir::currentPath();
    // Changing into the temporary folder makes the bare file name land there. The old directory is
    // restored before any check, so a failing check cannot leave it changed.
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    m_doc.m_strChartDir.Empty();
    const CTechPageResult result = Save("IBM", kServerPage);
    QDir::setCurrent(before);
    // An empty chart folder gives a bare file name, which is resolved against the current
    // directory.
    EXPECT_EQ(result.m_strFile.str(), "ibm_STO.HTML");
    EXPECT_EQ(Read(Dir() + "/ibm_STO.HTML"), kLocalPage);
}

// A link planted at the page's name, to a file elsewhere or to no file yet, is replaced
// by the page; the file it points to keeps its bytes and none is made.
TEST_F(SaveTechChartPageTest, LinkAtThePagesNameIsReplacedNeverFollowed)
{
    namespace fs = std::filesystem;
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("charts"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("elsewhere"));
    m_doc.m_strChartDir = Dir() + "/charts";
    const CString target = Dir() + "/elsewhere/target";
    const CString missing = Dir() + "/elsewhere/missing";
    WriteFile(target, "the target's own bytes\n");
    for (const CString& pointsTo : { target, missing }) {
        SCOPED_TRACE(pointsTo.str());
        const fs::path page = (Dir() + "/charts/ibm_STO.HTML").str();
        // Clears the page or link left by the previous pass before planting a new link.
        fs::remove(page);
        // The first pass links to an existing file, the second to a path with no file.
        fs::create_symlink(pointsTo.str(), page);
        const CTechPageResult result = Save("IBM", kServerPage);
        EXPECT_EQ(result.m_outcome, CTechPageResult::Written);
        // symlink_status does not follow links, so this checks that the name itself is now a
        // regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(page)));
        EXPECT_EQ(Read(page.string()), kLocalPage);
        EXPECT_EQ(Read(target), "the target's own bytes\n");
        // Writing through a dangling link would have created this file.
        EXPECT_FALSE(fs::exists(missing.str()));
    }
}

TEST_F(SaveTechChartPageTest, SymbolNeverLeavesTheChartFolder)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("charts"));
    m_doc.m_strChartDir = Dir() + "/charts";
    // The page contains "../ibm", so a page is built, and its file name turns each '.' and '/'
    // into '_'.
    const CTechPageResult result = Save("../ibm", "../ibm http://h/../ibm.gif>");
    EXPECT_EQ(result.m_outcome, CTechPageResult::Written);
    EXPECT_EQ(result.m_strFile, Dir() + "/charts/___ibm.HTML");
    // Only folders remain at the top level: nothing was written beside the chart folder.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList {});
}

} // namespace
