// The lock on a portfolio file, on real files: it excludes other holders, gives up
// after its patience, follows a save that replaced the file while it waited, and
// claims a new name only when nothing is there.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QTemporaryDir>

#include <thread>

#include "platform/FileIO.h"
#include "platform/FileLock.h"

namespace {

using namespace std::chrono_literals;

class FileLockTest : public testing::Test {
protected:
    CString Path(const char* name) const { return m_dir.path().toStdString() + "/" + name; }
    void WriteFile(const CString& path, const std::string& bytes)
    {
        CString error;
        ASSERT_TRUE(WriteFileAtomically(path, bytes, error)) << error.str();
    }

    QTemporaryDir m_dir;
    CString m_error;
};

} // namespace

TEST_F(FileLockTest, ASecondHolderWaitsForTheFirstOrGivesUpAfterItsPatience)
{
    const CString path = Path("p.tvn");
    WriteFile(path, "one");
    CFileLock first;
    CFileLock second;
    ASSERT_EQ(first.Lock(path, 0ms, nullptr, m_error), CFileLock::EResult::Locked);
    EXPECT_EQ(second.Lock(path, 30ms, nullptr, m_error), CFileLock::EResult::Busy);
    EXPECT_FALSE(second.IsLocked());
    first.Unlock();
    EXPECT_EQ(second.Lock(path, 0ms, nullptr, m_error), CFileLock::EResult::Locked);
    EXPECT_EQ(first.Lock(Path("absent.tvn"), 0ms, nullptr, m_error), CFileLock::EResult::NoFile);
}

TEST_F(FileLockTest, AWaiterLocksTheFileASaveLeftAtTheName)
{
    // The first holder saves (a new file renamed over the one locked) while the second
    // waits on the old one; the second must end up holding the new file.
    const CString path = Path("p.tvn");
    WriteFile(path, "old");
    CFileLock first;
    ASSERT_EQ(first.Lock(path, 0ms, nullptr, m_error), CFileLock::EResult::Locked);
    CFileLock second;
    CFileLock::EResult result = CFileLock::EResult::Failed;
    std::thread waiter([&] {
        CString error;
        result = second.Lock(
            path, -1ms,
            [&] {
                WriteFile(path, "new");
                first.Unlock();
            },
            error);
    });
    waiter.join();
    ASSERT_EQ(result, CFileLock::EResult::Locked);
    CFileLock third;
    EXPECT_EQ(third.Lock(path, 0ms, nullptr, m_error), CFileLock::EResult::Busy)
        << "the second holds the file that is there now";
}

TEST_F(FileLockTest, CreateLockedClaimsOnlyANameWhereNothingIs)
{
    WriteFile(Path("p.tvn"), "kept");
    ASSERT_EQ(::symlink(Path("nowhere").c_str(), Path("link.tvn").c_str()), 0);
    CFileLock lock;
    EXPECT_EQ(lock.CreateLocked(Path("p.tvn"), m_error), CFileLock::EResult::Exists);
    EXPECT_EQ(lock.CreateLocked(Path("link.tvn"), m_error), CFileLock::EResult::Exists);
    EXPECT_EQ(lock.CreateLocked(Path("missing/p.tvn"), m_error), CFileLock::EResult::Failed);
    EXPECT_FALSE(IsExistingFile(Path("nowhere")));

    ASSERT_EQ(lock.CreateLocked(Path("new.tvn"), m_error), CFileLock::EResult::Locked);
    EXPECT_TRUE(IsExistingFile(Path("new.tvn")));
    CFileLock other;
    EXPECT_EQ(other.Lock(Path("new.tvn"), 0ms, nullptr, m_error), CFileLock::EResult::Busy);
    lock.RemoveCreated(Path("new.tvn"));
    EXPECT_FALSE(IsExistingFile(Path("new.tvn")));
}
