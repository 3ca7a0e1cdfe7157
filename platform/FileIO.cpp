#include "platform/FileIO.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <utility>

namespace {
// A temporary file is named after its target: target + "." + 12 hex digits + "~".
constexpr std::size_t kTemporaryDigits = 12;

bool IsTemporaryNameOf(const std::string& name, const std::string& targetName)
{
    if (name.size() != targetName.size() + 2 + kTemporaryDigits ||
        name.compare(0, targetName.size(), targetName) != 0 || name[targetName.size()] != '.' || name.back() != '~')
        return false;
    for (std::size_t i = targetName.size() + 1; i + 1 < name.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(name[i])) || std::isupper(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

std::pair<std::string, std::string> SplitFolder(const std::string& target)
{
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos)
        return { ".", target };
    return { slash == 0 ? "/" : target.substr(0, slash), target.substr(slash + 1) };
}

CFileStamp StampOf(const struct stat& info)
{
    CFileStamp stamp;
    stamp.m_nDevice = static_cast<std::uint64_t>(info.st_dev);
    stamp.m_nInode = static_cast<std::uint64_t>(info.st_ino);
    stamp.m_nSize = static_cast<std::int64_t>(info.st_size);
    stamp.m_nModifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}

// Removes the temporary files of target that a save killed half way left behind. A
// save in progress holds a lock on its temporary file until it is renamed or removed;
// the lock goes with the process, so a file nobody holds belongs to a save that died.
// The lock is taken just after the file is made, so an empty file made moments ago may
// be a save between those two steps: it is left alone.
void RemoveStaleTemporaries(const std::string& target)
{
    constexpr time_t kNewSeconds = 10;
    const time_t now = ::time(nullptr);
    const auto [folder, targetName] = SplitFolder(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsTemporaryNameOf(name, targetName))
            continue;
        const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info { };
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            (info.st_size > 0 || now - info.st_mtime >= kNewSeconds))
            ::unlinkat(dirFd, name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Where a write of path lands: the file a link points to, so the link stays a link.
std::string WriteTarget(const std::string& path)
{
    struct stat info { };
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        std::error_code failed;
        const std::filesystem::path resolved = std::filesystem::canonical(path, failed);
        if (!failed)
            return resolved.string();
    }
    return path;
}

// The new contents of a file, written beside it and put in its place only when every
// byte has reached the disk. Each step's result is checked: a buffered write can fail
// only when it is flushed (a full disk), and that must fail the whole save.
class CTemporaryFile {
public:
    CTemporaryFile() = default;
    ~CTemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_strPath.empty())
            ::unlink(m_strPath.c_str());
    }
    CTemporaryFile(const CTemporaryFile&) = delete;
    CTemporaryFile& operator=(const CTemporaryFile&) = delete;

    // Creates a new file beside target, with target's permissions when it is a regular
    // file and the usual ones (0666 less the umask) otherwise. target itself is looked
    // at, not what a link there points to.
    bool Create(const std::string& target)
    {
        struct stat info { };
        const bool exists = ::lstat(target.c_str(), &info) == 0;
        if (exists && S_ISDIR(info.st_mode))
            return Fail(EISDIR);
        static std::atomic<unsigned> s_nCounter { 0 };
        static const unsigned s_nSeed = std::random_device {}();
        for (int attempt = 0; attempt < 100; ++attempt) {
            char suffix[32]; // "." and kTemporaryDigits lower-case hex digits and "~"
            std::snprintf(suffix, sizeof suffix, ".%08x%04x~", s_nSeed ^ static_cast<unsigned>(::getpid()),
                          s_nCounter.fetch_add(1) & 0xFFFFu);
            m_strPath = target + suffix;
            m_fd = ::open(m_strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                // Held until the file is renamed or removed: it tells a later save
                // that this one is alive (see RemoveStaleTemporaries).
                ::flock(m_fd, LOCK_EX | LOCK_NB);
                break;
            }
            m_strPath.clear();
            if (errno != EEXIST)
                return Fail(errno);
        }
        if (m_fd < 0)
            return Fail(EEXIST);
        if (exists && S_ISREG(info.st_mode))
            ::fchmod(m_fd, info.st_mode & 07777);
        return true;
    }

    bool WriteAll(const std::string& bytes)
    {
        const char* next = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(m_fd, next, left);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return Fail(errno);
            }
            next += written;
            left -= static_cast<std::size_t>(written);
        }
        return true;
    }

    // Flushes the file to the disk, closes it and renames it over target; stamp gets
    // the new file's stamp, taken before it is given its name.
    bool Commit(const std::string& target, CFileStamp* stamp)
    {
        if (::fdatasync(m_fd) != 0)
            return Fail(errno);
        struct stat info { };
        if (stamp && ::fstat(m_fd, &info) == 0)
            *stamp = StampOf(info);
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            return Fail(errno);
        if (::rename(m_strPath.c_str(), target.c_str()) != 0)
            return Fail(errno);
        m_strPath.clear();
        SyncFolderOf(target);
        return true;
    }

    int Error() const { return m_nError; }

private:
    bool Fail(int error)
    {
        m_nError = error;
        return false;
    }
    // Makes the rename itself last; a failure here leaves a complete file either way.
    static void SyncFolderOf(const std::string& target)
    {
        const std::string folder = SplitFolder(target).first;
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

    std::string m_strPath;
    int m_fd = -1;
    int m_nError = 0;
};

// A path holding a NUL byte (a symbol's, in a chart file's name) would name another,
// shorter file to the system calls: it names none.
bool IsWholePath(const CString& path, CString& error)
{
    if (path.str().find('\0') == std::string::npos)
        return true;
    error = CString(std::strerror(EINVAL));
    return false;
}

bool IsDevice(const struct stat& info)
{
    return S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode);
}
constexpr const char* kDeviceReason = "it is a device, not a file";

// A folder is not read, nor is a device: one like /dev/zero never ends, and reading a
// disk whole would take all memory. Files and pipes are read to their end.
bool IsReadableKind(const struct stat& info, CString& error)
{
    if (S_ISDIR(info.st_mode))
        error = "it is a folder";
    else if (IsDevice(info))
        error = kDeviceReason;
    else
        return true;
    return false;
}

// What a portfolio's save may put a file in place of: nothing, or a file this user may
// write. A folder is left to the rename, which refuses it. A file the user cannot write
// (write-protected on purpose) is refused as writing into it would be: the rename
// needs only the folder's permission. A device or a pipe that the user named (or
// linked the name to) is refused: the rename would put a file in its place, and run as
// root, that could be /dev/null's. A chart, whose name the program makes in its own
// folder, replaces whatever is there.
bool MaySaveOver(const std::string& target, CString& error)
{
    struct stat info { };
    if (::lstat(target.c_str(), &info) != 0)
        return true;
    if (S_ISREG(info.st_mode)) {
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 || errno != EACCES)
            return true;
        error = CString(std::strerror(EACCES));
    } else if (IsDevice(info)) {
        error = kDeviceReason;
    } else if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
        error = "it is not a file";
    } else {
        return true;
    }
    return false;
}

// Writes bytes to a temporary file beside target and renames it over target. The
// rename replaces the name target itself: a link there is replaced, not followed.
bool WriteThroughTemporary(const std::string& target, const std::string& bytes, CString& error,
                           CFileStamp* stamp = nullptr)
{
    CTemporaryFile temporary;
    // First, so that the space a killed save held is free for this one.
    RemoveStaleTemporaries(target);
    if (!temporary.Create(target) || !temporary.WriteAll(bytes) || !temporary.Commit(target, stamp)) {
        error = CString(std::strerror(temporary.Error()));
        return false;
    }
    return true;
}

}

// Plain system calls rather than QFile: a path's bytes name the file as they stand, so a
// file whose name is not UTF-8 reads back under the name it was written with.
bool ReadWholeFile(const CString& path, std::string& bytes, CString& error)
{
    CFileStamp unused;
    return ReadWholeFile(path, bytes, error, unused);
}

char* CFileBytes::Allocate(std::size_t capacity, std::size_t keep)
{
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (keep > 0)
        std::memcpy(grown.get(), m_pData.get(), keep);
    m_pData = std::move(grown);
    return m_pData.get();
}

bool ReadWholeFile(const CString& path, std::string& bytes, CString& error, CFileStamp& stamp)
{
    CFileBytes read;
    if (!ReadWholeFile(path, read, error, stamp))
        return false;
    bytes.assign(read.data(), read.size());
    return true;
}

bool ReadWholeFile(const CString& path, CFileBytes& bytes, CString& error, CFileStamp& stamp)
{
    if (!IsWholePath(path, error))
        return false;
    struct stat info { };
    if (::stat(path.c_str(), &info) == 0 && !IsReadableKind(info, error))
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = CString(std::strerror(errno));
        return false;
    }
    if (::fstat(fd, &info) == 0 && !IsReadableKind(info, error)) {
        ::close(fd);
        return false;
    }
    // Read straight into the buffer, sized to the file and one byte more, so that a file
    // that has not grown is read whole by one read(2) and its end seen by the next. A
    // file that grows meanwhile (or reports no size) doubles the buffer as it goes.
    CFileBytes data;
    std::size_t size = 0;
    const bool sized = S_ISREG(info.st_mode) && info.st_size > 0;
    std::size_t capacity = sized ? static_cast<std::size_t>(info.st_size) + 1 : 65536;
    char* buffer = data.Allocate(capacity, 0);
    const CFileStamp opened = StampOf(info);
    for (;;) {
        if (size == capacity) {
            capacity *= 2;
            buffer = data.Allocate(capacity, size);
        }
        const ssize_t got = ::read(fd, buffer + size, capacity - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = CString(std::strerror(errno));
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    data.SetSize(size);
    bytes = std::move(data);
    stamp = opened;
    return true;
}

bool WriteFileAtomically(const CString& path, const std::string& bytes, CString& error)
{
    CFileStamp unused;
    return WriteFileAtomically(path, bytes, error, unused);
}

bool WriteFileAtomically(const CString& path, const std::string& bytes, CString& error, CFileStamp& stamp)
{
    if (!IsWholePath(path, error))
        return false;
    const std::string target = WriteTarget(path.str());
    return MaySaveOver(target, error) && WriteThroughTemporary(target, bytes, error, &stamp);
}

bool ReplaceFileAtomically(const CString& path, const std::string& bytes, CString& error)
{
    return IsWholePath(path, error) && WriteThroughTemporary(path.str(), bytes, error);
}

bool IsEnterableDirectory(const CString& path)
{
    struct stat info { };
    if (path.IsEmpty() || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    return ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

bool IsExistingFile(const CString& path)
{
    struct stat info { };
    return !path.IsEmpty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool ReadFileStamp(const CString& path, CFileStamp& stamp)
{
    struct stat info { };
    if (path.IsEmpty() || path.str().find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0)
        return false;
    stamp = StampOf(info);
    return true;
}
