// Saving onto a full file system: every write error fails the save, says why, and
// leaves the old file byte for byte (or no file at all), with no temporary file behind.

#include "tests/document/DocumentFixture.h"

#include <QDir>

#include "tests/support/FullFileSystem.h"

namespace {

struct CFullDiskCase {
    const char* name;
    int tickers;    // the portfolio saved: about 100 bytes a ticker
    bool existing;  // an older file of that name is there already
    long freeBytes; // what the file system has left
};

class FullDiskTest : public DocumentTest, public testing::WithParamInterface<CFullDiskCase> { };

TEST_P(FullDiskTest, SaveFailsSaysWhyAndKeepsTheOldFile)
{
    const CFullDiskCase& c = GetParam();
    CFullFileSystem disk(256 * 1024);
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.Error();
    const CString path = disk.PathOf("p.tvn");
    std::string before;
    if (c.existing) {
        CTavrinDoc old;
        old.AddTicker(std::make_unique<CStkTicker>("OLD"));
        ASSERT_TRUE(old.OnSaveDocument(path));
        before = ReadFile(path);
    }
    disk.FillLeaving(c.freeBytes);

    CTavrinDoc doc;
    for (int i = 0; i < c.tickers; ++i)
        doc.AddTicker(std::make_unique<CStkTicker>(("SYMBOL" + std::to_string(i)).c_str()));
    ASSERT_GT(static_cast<long>(Saved(doc).size()), c.freeBytes) << "the portfolio must not fit";
    EXPECT_FALSE(doc.OnSaveDocument(path));
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("No space left on device"), std::string::npos) << m_messages[0];
    EXPECT_NE(m_messages[0].find("not changed"), std::string::npos) << m_messages[0];

    const QStringList left = QDir(QString::fromStdString(disk.Path())).entryList(QDir::Files | QDir::Hidden);
    if (c.existing) {
        EXPECT_EQ(ReadFile(path), before);
        EXPECT_EQ(left, (QStringList { ".filler", "p.tvn" }));
    } else {
        EXPECT_EQ(left, QStringList { ".filler" });
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, FullDiskTest,
                         testing::Values(CFullDiskCase { "NewSmallFileOnAFullDisk", 100, false, 0 },
                                         CFullDiskCase { "NewLargeFileOnAFullDisk", 400, false, 0 },
                                         CFullDiskCase { "SmallFileOverAnOldOneWith8KFree", 110, true, 8192 },
                                         CFullDiskCase { "LargeFileOverAnOldOneOnAFullDisk", 400, true, 0 }),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
