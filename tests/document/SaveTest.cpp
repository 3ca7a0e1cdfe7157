// Saving is atomic: the file is replaced only by a complete new one.

#include "tests/document/DocumentFixture.h"

#include <csignal>
#include <sys/resource.h>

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
