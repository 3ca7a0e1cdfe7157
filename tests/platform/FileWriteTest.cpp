// Saving over a file that its owner write-protected: the save is refused as writing
// into the file would be, although renaming a new file over it needs only the folder's
// permission, and the file keeps its bytes and its mode.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/FileIO.h"

namespace {

TEST(FileWriteTest, AWriteProtectedFileIsNotSavedOver)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/p.tvn";
    std::ofstream(path, std::ios::binary) << "old contents";
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // The folder lets anyone make and rename files in it: only the file's own mode
    // stands in the way.
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);

    // 0 saved, 1 refused with "Permission denied", 2 refused for another reason.
    const auto attempt = [&path] {
        CString error;
        if (WriteFileAtomically(CString(path), "new contents", error))
            return 0;
        return error.str() == std::strerror(EACCES) ? 1 : 2;
    };
    int outcome = -1;
    if (::geteuid() != 0) {
        outcome = attempt();
    } else {
        // Permissions do not stop root: the save is tried as the user nobody.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            // A folder above that nobody cannot enter would refuse the save for
            // another cause.
            if (::access(folder.c_str(), W_OK | X_OK) != 0)
                ::_exit(4);
            ::_exit(attempt());
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        outcome = WEXITSTATUS(status);
        if (outcome == 3 || outcome == 4)
            GTEST_SKIP() << (outcome == 3 ? "cannot become the user nobody" : "the user nobody cannot reach " + folder);
    }
    EXPECT_EQ(outcome, 1);
    std::string kept;
    CString error;
    EXPECT_TRUE(ReadWholeFile(CString(path), kept, error)) << error.str();
    EXPECT_EQ(kept, "old contents");
    struct stat info { };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    // Nothing else was left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

} // namespace
