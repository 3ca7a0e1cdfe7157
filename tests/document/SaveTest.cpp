// Saving is atomic: the file is replaced only by a complete new one.

#include "tests/document/DocumentFixture.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>

TEST_F(DocumentTest, SaveReplacesTheFileAndLeavesNoTemporaryFiles)
{
    CTavrinDoc doc;
    CString path = WriteFile("p.tvn", "old contents");
    doc.m_arrTickers.push_back(std::make_unique<CStkTicker>("IBM"));
    doc.SetModifiedFlag();
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(ReadFile(path), Saved(doc));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList { "p.tvn" });
}

TEST_F(DocumentTest, FailedSaveSaysWhyAndKeepsTheOldFile)
{
    CString path = WriteFile("p.tvn", "old contents");

    // A write that fails half way: the file size limit stops the temporary file.
    CTavrinDoc doc;
    for (int i = 0; i < 2000; ++i)
        doc.m_arrTickers.push_back(std::make_unique<CStkTicker>("SYMBOL"));
    rlimit previous {};
    getrlimit(RLIMIT_FSIZE, &previous);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    doc.SetModifiedFlag();
    BOOL saved = doc.OnSaveDocument(path);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("p.tvn"), std::string::npos);
    EXPECT_NE(m_messages[0].find("not changed"), std::string::npos);
    EXPECT_EQ(ReadFile(path), "old contents");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList { "p.tvn" });

    // A folder that does not exist.
    m_messages.clear();
    EXPECT_FALSE(doc.OnSaveDocument(PathOf("no/such/folder/p.tvn")));
    EXPECT_EQ(m_messages.size(), 1u);
}

// What a save finds at its file's name: the portfolio, a path the user chose, is written
// through a link to it (the link stays); a chart, written into the chart folder by
// name, replaces whatever is there that is not a regular file, and what a link points
// to keeps its bytes. A folder is never replaced.
TEST_F(DocumentTest, LinksAreFollowedForThePortfolioAndReplacedForAChart)
{
    namespace fs = std::filesystem;
    enum class EAtName { Link, DanglingLink, Pipe, Folder };
    const struct {
        const char* name;
        EAtName atName;
        bool replace; // ReplaceFileAtomically, else WriteFileAtomically
        bool written;
    } cases[] = {
        { "PortfolioThroughItsLink", EAtName::Link, false, true },
        { "ChartOverALink", EAtName::Link, true, true },
        { "ChartOverADanglingLink", EAtName::DanglingLink, true, true },
        { "ChartOverAPipe", EAtName::Pipe, true, true },
        { "ChartOverAFolder", EAtName::Folder, true, false },
    };
    const fs::path folder = m_dir.path().toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path work = folder / c.name;
        const fs::path elsewhere = work / "elsewhere";
        const fs::path name = work / "IBM.gif";
        fs::create_directories(elsewhere);
        const CString target = (elsewhere / "target").string();
        CString error;
        ASSERT_TRUE(WriteFileAtomically(target, "the target's own bytes", error));
        switch (c.atName) {
        case EAtName::Link: fs::create_symlink(target.str(), name); break;
        case EAtName::DanglingLink: fs::create_symlink(elsewhere / "made-through-the-link", name); break;
        case EAtName::Pipe: ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); break;
        case EAtName::Folder: fs::create_directory(name); break;
        }

        const bool written = c.replace ? ReplaceFileAtomically(name.string(), "new chart", error)
                                       : WriteFileAtomically(name.string(), "new chart", error);
        EXPECT_EQ(written, c.written) << error.str();
        if (!c.written) {
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(name)));
        } else if (c.replace) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
            EXPECT_EQ(ReadFile(name.string()), "new chart");
            EXPECT_EQ(ReadFile(target), "the target's own bytes");
        } else {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(name)));
            EXPECT_EQ(ReadFile(target), "new chart");
        }
        EXPECT_FALSE(fs::exists(elsewhere / "made-through-the-link"));
        // Nothing but what the case made: no temporary file is left.
        EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 2);
    }
}
