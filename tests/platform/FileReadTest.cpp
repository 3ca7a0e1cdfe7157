// Reading a whole file: every byte comes back, whatever the file's size, a file that
// reports no size (a pipe) is read to its end, and what is not a file is refused.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/FileIO.h"

namespace {

std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return bytes;
}

TEST(FileReadTest, ReadsEveryByteOfFilesOfAnySize)
{
    QTemporaryDir dir;
    for (const std::size_t size : { 0u, 1u, 65535u, 65536u, 65537u, 1000003u }) {
        const std::string path = dir.filePath(QStringLiteral("file.bin")).toStdString();
        const std::string written = Pattern(size);
        CString error;
        ASSERT_TRUE(WriteFileAtomically(CString(path), written, error)) << error.str();
        std::string read = "left over";
        ASSERT_TRUE(ReadWholeFile(CString(path), read, error)) << size << ' ' << error.str();
        EXPECT_EQ(read.size(), size);
        EXPECT_TRUE(read == written) << size;
    }
}

TEST(FileReadTest, ReadsAPipeWithoutASizeToItsEnd)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("pipe")).toStdString();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const std::string written = Pattern(300007);
    // A reader that stops early fails the test rather than killing it.
    ::signal(SIGPIPE, SIG_IGN);
    std::thread writer([&] {
        const int fd = ::open(path.c_str(), O_WRONLY);
        for (std::size_t done = 0; fd >= 0 && done < written.size();) {
            // In pieces, so the reader meets short reads.
            const ssize_t put = ::write(fd, written.data() + done, std::min<std::size_t>(4099, written.size() - done));
            if (put <= 0)
                break;
            done += static_cast<std::size_t>(put);
        }
        ::close(fd);
    });
    std::string read;
    CString error;
    const bool ok = ReadWholeFile(CString(path), read, error);
    writer.join();
    ASSERT_TRUE(ok) << error.str();
    EXPECT_EQ(read.size(), written.size());
    EXPECT_TRUE(read == written);
}

// A device is refused before anything is read, as a folder is: one that never ends
// (/dev/zero) would be read until memory runs out. /dev/null stands for them here, since
// a reader that took devices would end at once on it and fail the test, not fill memory.
TEST(FileReadTest, FoldersAndDevicesAreRefusedUnread)
{
    QTemporaryDir dir;
    const struct {
        std::string m_strPath;
        const char* m_pszReason;
    } cases[] = {
        { dir.path().toStdString(), "it is a folder" },
        { "/dev/null", "it is a device, not a file" },
    };
    for (const auto& c : cases) {
        std::string read = "left over";
        CString error;
        EXPECT_FALSE(ReadWholeFile(CString(c.m_strPath), read, error)) << c.m_strPath;
        EXPECT_EQ(error.str(), c.m_pszReason) << c.m_strPath;
        EXPECT_EQ(read, "left over") << c.m_strPath;
    }
}

} // namespace
