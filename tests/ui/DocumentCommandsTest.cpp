// New, Open, Save, Save As, the recent files and the question before a document is
// closed, with real files.

#include "tests/ui/UiFixture.h"

#include <cstdio>

#include <QFile>

#include "platform/Archive.h"
#include "platform/FileIO.h"

namespace {

// The tests build real portfolio files under Path() and start the application on them. Message
// boxes, file dialogs and their answers go through the UiFixture members m_boxes, m_suggested,
// m_nBoxAnswer and m_nextFileName.
class DocumentCommandsTest : public UiFixture {
protected:
    void WriteBytes(const CString& path, const std::string& bytes)
    {
        QFile file(QString::fromStdString(path.str()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // A saved portfolio holding the symbols.
    CString SavedPortfolio(const char* name, const std::vector<const char*>& symbols)
    {
        // A separate document, not the application's, so writing the file changes nothing in the
        // window under test.
        CTavrinDoc doc;
        for (const char* symbol : symbols)
            doc.m_arrTickers.push_back(std::make_unique<CStkTicker>(symbol));
        CString path = Path(name);
        // EXPECT rather than ASSERT, because gtest's fatal assertions can be used only in
        // functions returning void.
        EXPECT_TRUE(doc.OnSaveDocument(path));
        return path;
    }
};

TEST_F(DocumentCommandsTest, CommandLineFileOpensWithItsNameInTheTitle)
{
    CString path = SavedPortfolio("mine.tvn", { "IBM", "MSFT" });
    Start({ QString::fromStdString(path.str()) });
    ASSERT_TRUE(m_bStarted);
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Tavrin 1.2 - mine.tvn"));
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "IBM", "MSFT" }));
    Close();
    // The path reaches the settings store only after Close, under File1 of the recent list.
    EXPECT_EQ(CSettingsStore::GetProfileString("Recent File List", "File1"), path);
}

TEST_F(DocumentCommandsTest, CommandLineFileThatCannotBeOpenedEndsTheProgram)
{
    Start({ QString::fromStdString(Path("missing.tvn").str()) });
    EXPECT_FALSE(m_bStarted);
    // The program does not start, and the failure is reported in exactly one box.
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(DocumentCommandsTest, SaveAsWritesTheFileAndTheTitleFollows)
{
    Start();
    AddTickers({ "IBM" });
    Doc()->SetModifiedFlag(TRUE);
    // The name is given without an extension; the check below expects saved.tvn, so Save As adds
    // .tvn.
    m_nextFileName = Path("saved");
    Trigger(ID_FILE_SAVE);
    ASSERT_EQ(m_suggested.size(), 1u);
    EXPECT_EQ(m_suggested[0], "Untitled.tvn");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("saved.tvn").str())));
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Tavrin 1.2 - saved.tvn"));
    EXPECT_FALSE(Doc()->IsModified());
    // Save again goes to the same file without asking.
    Trigger(ID_FILE_SAVE);
    // The document now has a path, so the second Save opens no dialog and the suggestion count
    // stays at one.
    EXPECT_EQ(m_suggested.size(), 1u);
}

TEST_F(DocumentCommandsTest, NewAsksToSaveChangesAndCancelKeepsTheDocument)
{
    Start();
    AddTickers({ "IBM" });
    Doc()->SetModifiedFlag(TRUE);
    // Cancel on the save question keeps the document and its rows; No then discards them without
    // saving.
    m_nBoxAnswer = IDCANCEL;
    Trigger(ID_FILE_NEW);
    ASSERT_EQ(m_boxes, (std::vector<std::string> { "Save changes to Untitled?" }));
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "IBM" }));
    m_nBoxAnswer = IDNO;
    Trigger(ID_FILE_NEW);
    EXPECT_TRUE(RowSymbols().empty());
    EXPECT_TRUE(Doc()->m_arrTickers.empty());
}

TEST_F(DocumentCommandsTest, NewKeepsTheSettingsAndReappliesThePlacement)
{
    Start();
    Doc()->m_nMaxPerRequest = 9;
    // The stored rectangle is four numbers. The expected geometry of 10, 20 with size 290 by 380
    // is what left 10, top 20, right 300, bottom 400 give, and it replaces the 50, 50, 600, 400
    // set just before.
    CSettingsStore::WriteProfileString("Settings\\Main Window", "Rect", "0010 0020 0300 0400");
    Frame()->setGeometry(50, 50, 600, 400);
    Trigger(ID_FILE_NEW);
    EXPECT_EQ(Doc()->m_nMaxPerRequest, 9);
    EXPECT_EQ(Frame()->geometry(), QRect(10, 20, 290, 380));
}

TEST_F(DocumentCommandsTest, AFailedOpenLeavesANewUntitledDocument)
{
    CString good = SavedPortfolio("good.tvn", { "IBM" });
    CString broken = Path("broken.tvn");
    WriteBytes(broken, std::string("\x01\x00\x00\x00\xA0\xBB", 6));
    Start({ QString::fromStdString(good.str()) });
    ASSERT_TRUE(m_bStarted);
    m_nextFileName = broken;
    // The open fails on the broken bytes. Afterwards the document is neither good.tvn nor
    // broken.tvn: it has no path, no rows and an Untitled title.
    Trigger(ID_FILE_OPEN);
    EXPECT_EQ(m_boxes, (std::vector<std::string> { "Unexpected file format." }));
    EXPECT_TRUE(Doc()->GetPathName().IsEmpty());
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Tavrin 1.2 - Untitled"));
    EXPECT_TRUE(RowSymbols().empty());
    // Saving now asks for a name instead of writing over good.tvn.
    m_nextFileName = "";
    m_suggested.clear();
    Trigger(ID_FILE_SAVE);
    EXPECT_EQ(m_suggested, (std::vector<std::string> { "Untitled.tvn" }));
    std::string bytes;
    CString reason;
    // Reading the file back and reopening it shows good.tvn was not overwritten and still holds
    // its one ticker.
    ASSERT_TRUE(ReadWholeFile(good, bytes, reason));
    CTavrinDoc check;
    ASSERT_TRUE(check.OnOpenDocument(good));
    EXPECT_EQ(check.m_arrTickers.size(), 1u);
}

TEST_F(DocumentCommandsTest, AFileThatCannotBeOpenedLeavesTheOpenPortfolioAlone)
{
    CString open = SavedPortfolio("open.tvn", { "IBM", "GE" });
    CString gone = SavedPortfolio("gone.tvn", { "KO" });
    Start({ QString::fromStdString(gone.str()) });
    ASSERT_TRUE(m_bStarted);
    // Opening open.tvn after gone.tvn makes gone.tvn the second recent entry, index 1, which is
    // then deleted from disk.
    m_app->OpenDocumentFile(open);
    ASSERT_EQ(m_app->RecentFiles()[1], gone);
    std::remove(gone.c_str());
    Trigger(ID_ADD_TICKER);
    // The typed lowercase "t" is expected as the row "T" below, and it marks the document
    // modified.
    TypeLabel("t");
    const std::time_t countdownFrom = View()->Feed().m_timeLastUpdate;

    // A recent file deleted from disk, with "Save changes" answered No.
    m_nBoxAnswer = IDNO;
    m_app->OnOpenRecentFile(1);
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0], "Save changes to " + open.str() + "?");
    // Two boxes come in order: the save question answered No, then the open error carrying the
    // system's reason.
    EXPECT_NE(m_boxes[1].find("No such file or directory"), std::string::npos) << m_boxes[1];
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "IBM", "GE", "T" }));
    EXPECT_EQ(DocSymbols(), RowSymbols());
    EXPECT_EQ(Doc()->GetPathName(), open);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Tavrin 1.2 - open.tvn"));
    // The failed open also leaves the update countdown untouched, along with the rows, path,
    // modified flag and title.
    EXPECT_EQ(View()->Feed().m_timeLastUpdate, countdownFrom);
    EXPECT_EQ(m_app->RecentFiles().GetSize(), 1) << "the file that is gone leaves the list";
}

TEST_F(DocumentCommandsTest, AMessageRepeatedByADamagedFileIsShownOnceAndCounted)
{
    // Every ticker record a bare unknown schema word: one message each, one box in all.
    constexpr int kRecords = 500;
    CString path = SavedPortfolio("damaged.tvn", {});
    std::string bytes;
    CString reason;
    ASSERT_TRUE(ReadWholeFile(path, bytes, reason));
    // Drops the last four bytes of the saved empty portfolio and appends one four-byte word,
    // followed by kRecords copies of the record word.
    bytes.resize(bytes.size() - 4);
    bytes += std::string("\xF4\x01\x00\x00", 4);
    for (int i = 0; i < kRecords; ++i)
        bytes += std::string("\x07\x00\x00\x00", 4);
    WriteBytes(path, bytes);
    Start();
    ASSERT_TRUE(m_bStarted);
    EXPECT_TRUE(m_app->OpenDocumentFile(path));
    EXPECT_EQ(m_boxes, (std::vector<std::string> { "Unable to read ticker information." }));
    // One box for the first message. The message pane keeps the text with the count of the other
    // 499, and every one of the 500 records still becomes a ticker.
    EXPECT_EQ(Frame()->MessagePane()->property("rawText").toString(),
              QStringLiteral("Unable to read ticker information. (repeated 499 times)"));
    EXPECT_EQ(Doc()->m_arrTickers.size(), static_cast<size_t>(kRecords));
    // The next file's messages are shown again.
    m_boxes.clear();
    // The repeat count belongs to one file: opening it again shows the box again.
    EXPECT_TRUE(m_app->OpenDocumentFile(path));
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(DocumentCommandsTest, AFileThatWasNotReadWholeSavesOnlyThroughSaveAs)
{
    // A newer document version, and a ticker record of a newer schema after a good one.
    std::string withNewerTicker;
    {
        CTavrinDoc doc;
        doc.m_arrTickers.push_back(std::make_unique<CStkTicker>("IBM"));
        doc.m_arrTickers.push_back(std::make_unique<CStkTicker>("GE"));
        CArchive ar;
        doc.Serialize(ar);
        withNewerTicker = ar.Bytes();
        // The check below makes a change in the archive layout fail here, instead of overwriting
        // some other four bytes.
        const size_t lastTicker = withNewerTicker.size() - 112; // a new record of a two-letter symbol
        ASSERT_EQ(withNewerTicker.substr(lastTicker, 4), std::string("\x02\x00\x00\x00", 4));
        withNewerTicker.replace(lastTicker, 4, std::string("\x03\x00\x00\x00", 4));
    }
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        { "future.tvn", std::string("\x07\x00\x00\x00", 4), "Unsupported document" },
        { "newer-ticker.tvn", withNewerTicker, "Unable to read ticker information." },
    };
    for (const auto& c : cases) {
        CString path = Path(c.name);
        WriteBytes(path, c.bytes);
        m_boxes.clear();
        m_suggested.clear();
        Start({ QString::fromStdString(path.str()) });
        ASSERT_TRUE(m_bStarted) << c.name;
        EXPECT_EQ(m_boxes, (std::vector<std::string> { c.message })) << c.name;
        EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Tavrin 1.2 - ") + QString::fromLatin1(c.name));
        m_nextFileName = "";
        // A file that was not read whole has a path but still goes through Save As. The comparison
        // after it shows the original bytes were left exactly as written.
        Trigger(ID_FILE_SAVE);
        EXPECT_EQ(m_suggested.size(), 1u) << c.name << ": Save asks for a name";
        std::string bytes;
        CString reason;
        ASSERT_TRUE(ReadWholeFile(path, bytes, reason));
        EXPECT_EQ(bytes, c.bytes) << c.name;
        // Tears the application down so that the next case starts a fresh one on its own file.
        m_app.reset();
    }
}

namespace {

// The lambda returns the chosen answer as its enumerator's value: Reload 0, Overwrite 1, SaveAs 2,
// Cancel 3.
enum EChangedAnswer { Reload, Overwrite, SaveAs, Cancel };

struct CChangedCase {
    const char* name;
    EChangedAnswer answer;
    std::vector<std::string> onDisk;   // the symbols of the file afterwards
    std::vector<std::string> inWindow; // the symbols of the document afterwards
    std::vector<std::string> savedAs;  // the symbols of the file named in Save As, if any
};

// Lets gtest print a failing parameter by its name instead of its raw bytes.
void PrintTo(const CChangedCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChangedOnDiskTest : public DocumentCommandsTest, public testing::WithParamInterface<CChangedCase> {
protected:
    static std::vector<std::string> SymbolsIn(const CString& path)
    {
        // Reads the file into a separate document, so the check never changes the window's own
        // document.
        CTavrinDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(path));
        std::vector<std::string> symbols;
        for (const auto& ticker : doc.m_arrTickers)
            symbols.push_back(ticker->m_strSymbol.str());
        return symbols;
    }
};

} // namespace

TEST_P(ChangedOnDiskTest, SaveAsksBeforeItWritesOverAnotherProgramsChange)
{
    const CChangedCase& c = GetParam();
    std::vector<std::string> questions;
    CMessageChoiceScope choices([&](const CString& text, const std::vector<CString>& buttons) {
        questions.push_back(text.str());
        EXPECT_EQ(buttons.size(), 4u);
        return static_cast<int>(c.answer);
    });
    CString path = SavedPortfolio("p.tvn", { "IBM" });
    Start({ QString::fromStdString(path.str()) });
    ASSERT_TRUE(m_bStarted);
    // With the timers stopped, no refresh or automatic save runs between the saves the test
    // counts.
    StopTimers();

    // Saving a file nobody else touched asks nothing, again and again.
    AddTickers({ "MSFT" });
    Trigger(ID_FILE_SAVE);
    Trigger(ID_FILE_SAVE);
    EXPECT_TRUE(questions.empty());

    // Another program adds GE to the file meanwhile.
    {
        CTavrinDoc other;
        ASSERT_TRUE(other.OnOpenDocument(path));
        ASSERT_EQ(other.m_arrTickers.size(), 2u);
        other.RemoveTickers({ other.m_arrTickers[1].get() });
        other.AddTicker(std::make_unique<CStkTicker>("GE"));
        ASSERT_TRUE(other.OnSaveDocument(path));
    }
    // The name is used only in the SaveAs case, where copy.tvn gets the window's IBM, MSFT and
    // p.tvn keeps IBM, GE.
    m_nextFileName = Path("copy.tvn");
    Trigger(ID_FILE_SAVE);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find(path.str() + " has been changed by another program"), std::string::npos)
        << questions[0];
    EXPECT_EQ(SymbolsIn(path), c.onDisk);
    EXPECT_EQ(DocSymbols(), c.inWindow);
    EXPECT_EQ(RowSymbols(), c.inWindow);
    EXPECT_EQ(QFile::exists(QString::fromStdString(Path("copy.tvn").str())), !c.savedAs.empty());
    if (!c.savedAs.empty()) {
        EXPECT_EQ(SymbolsIn(Path("copy.tvn")), c.savedAs);
    }

    // What the window holds now is what its file holds, or is known to differ from it:
    // the next save asks only after yet another change on disk.
    if (c.answer != Cancel) {
        Trigger(ID_FILE_SAVE);
        EXPECT_EQ(questions.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ChangedOnDiskTest,
    testing::Values(CChangedCase { "Reload", Reload, { "IBM", "GE" }, { "IBM", "GE" }, {} },
                    CChangedCase { "Overwrite", Overwrite, { "IBM", "MSFT" }, { "IBM", "MSFT" }, {} },
                    CChangedCase { "SaveAs", SaveAs, { "IBM", "GE" }, { "IBM", "MSFT" }, { "IBM", "MSFT" } },
                    CChangedCase { "Cancel", Cancel, { "IBM", "GE" }, { "IBM", "MSFT" }, {} }),
    [](const testing::TestParamInfo<CChangedCase>& param) { return std::string(param.param.name); });

TEST_F(DocumentCommandsTest, AutoSaveWritesWithoutAskingAndAFailedWriteKeepsTheWindowOpen)
{
    CString path = SavedPortfolio("auto.tvn", { "IBM" });
    Start({ QString::fromStdString(path.str()) });
    Doc()->m_bAutoSave = TRUE;
    AddTickers({ "MSFT" });
    // The file's folder disappears: the write fails, and the window stays.
    CString blocked = Path("gone/auto.tvn");
    // A path in a missing folder makes the automatic save at Close fail. The window stays open and
    // one box reports it.
    Doc()->SetPathName(blocked);
    Close();
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_EQ(m_boxes.size(), 1u);
    Doc()->SetPathName(path);
    Close();
    EXPECT_FALSE(Frame()->isVisible());
    CTavrinDoc check;
    ASSERT_TRUE(check.OnOpenDocument(path));
    EXPECT_EQ(check.m_arrTickers.size(), 2u);
}

TEST_F(DocumentCommandsTest, AutoSaveOfAnUntitledDocumentClosesWhenSaveAsIsCancelled)
{
    Start();
    Doc()->m_bAutoSave = TRUE;
    // The empty name cancels the Save As dialog, yet the window still closes.
    m_nextFileName = "";
    Close();
    EXPECT_EQ(m_suggested.size(), 1u);
    EXPECT_FALSE(Frame()->isVisible());
}

TEST_F(DocumentCommandsTest, RecentFilesKeepTheLastFourNewestFirst)
{
    Start();
    std::vector<CString> paths;
    for (const char* name : { "a.tvn", "b.tvn", "c.tvn", "d.tvn", "e.tvn" })
        paths.push_back(SavedPortfolio(name, { "IBM" }));
    for (const CString& path : paths)
        ASSERT_TRUE(m_app->OpenDocumentFile(path));
    ASSERT_EQ(m_app->RecentFiles().GetSize(), 4);
    EXPECT_EQ(m_app->RecentFiles()[0], paths[4]);
    m_app->OnOpenRecentFile(3);
    EXPECT_EQ(Doc()->GetPathName(), paths[1]);
    EXPECT_EQ(m_app->RecentFiles()[0], paths[1]);
    Close();
    EXPECT_EQ(CSettingsStore::GetProfileString("Recent File List", "File1"), paths[1]);
    EXPECT_EQ(CSettingsStore::GetProfileString("Recent File List", "File4"), paths[2]);
}
}
