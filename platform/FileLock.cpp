#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// How long a wait goes unmentioned, and how often a lock held elsewhere is tried
// again while the wait has a limit or is not yet mentioned.
constexpr std::chrono::milliseconds kMoment { 1000 };
constexpr std::chrono::milliseconds kRetry { 5 };

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool HasNul(const CString& path)
{
    return path.str().find('\0') != std::string::npos;
}

} // namespace

CFileLock::EResult CFileLock::Lock(const CString& path, std::chrono::milliseconds patience,
                                   const std::function<void()>& waiting, CString& error)
{
    Unlock();
    if (HasNul(path)) {
        error = CString(std::strerror(EINVAL));
        return EResult::Failed;
    }
    const Clock::time_point start = Clock::now();
    bool told = false;
    for (;;) {
        // Read-only is enough for flock, and O_NONBLOCK keeps a FIFO at that name from
        // holding the open up.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT)
                return EResult::NoFile;
            error = CString(std::strerror(errno));
            return EResult::Failed;
        }
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                break;
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK) {
                error = CString(std::strerror(errno));
                ::close(fd);
                return EResult::Failed;
            }
            const auto waited = Clock::now() - start;
            if (patience.count() >= 0 && waited >= patience) {
                ::close(fd);
                return EResult::Busy;
            }
            if (!told && waited >= kMoment) {
                told = true;
                if (waiting)
                    waiting();
            }
            if (told && patience.count() < 0) {
                // Mentioned and without a limit: sleep in the kernel until it is free.
                int locked;
                while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
                }
                if (locked != 0) {
                    error = CString(std::strerror(errno));
                    ::close(fd);
                    return EResult::Failed;
                }
                break;
            }
            std::this_thread::sleep_for(kRetry);
        }
        // The holder may have saved meanwhile, renaming a new file over the one locked
        // here: then the lock guards nothing, and the new file is the one to lock.
        struct stat locked { };
        struct stat named { };
        if (::fstat(fd, &locked) == 0 && ::stat(path.c_str(), &named) == 0 && SameFile(locked, named)) {
            m_fd = fd;
            return EResult::Locked;
        }
        ::close(fd);
    }
}

CFileLock::EResult CFileLock::CreateLocked(const CString& path, CString& error)
{
    Unlock();
    if (HasNul(path)) {
        error = CString(std::strerror(EINVAL));
        return EResult::Failed;
    }
    // O_EXCL fails on any name that exists, a link (even one leading nowhere) included.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = CString(std::strerror(errno));
        return errno == EEXIST ? EResult::Exists : EResult::Failed;
    }
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    m_fd = fd;
    return EResult::Locked;
}

void CFileLock::RemoveCreated(const CString& path)
{
    struct stat created { };
    struct stat named { };
    if (m_fd >= 0 && ::fstat(m_fd, &created) == 0 && created.st_size == 0 && ::lstat(path.c_str(), &named) == 0 &&
        SameFile(created, named))
        ::unlink(path.c_str());
}

void CFileLock::Unlock()
{
    if (m_fd >= 0) {
        ::close(m_fd); // closing the last descriptor of the file releases the lock
        m_fd = -1;
    }
}
