// Linked into the programs' tests in the ThreadSanitizer build only.
//
// QProcess starts a program through clone(CLONE_VM | CLONE_VFORK): the child runs in the
// test's own memory until it execs. ThreadSanitizer takes every clone for a fork, so its
// bookkeeping for a forked child then runs in the parent's memory while the parent's
// other threads (the test servers) go on: locks taken for the fork are released twice,
// the parent is marked as a forked child, its main thread can be left ignoring its own
// accesses, and a thread started meanwhile can crash inside the sanitizer. This
// definition comes before the C library's and starts such a child with fork() instead,
// which the sanitizer knows how to follow; later Qt releases do the same under
// sanitizers. Every other clone goes on to the C library.

#include <dlfcn.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) noexcept
{
    va_list more;
    va_start(more, arg);
    auto* parentTid = va_arg(more, pid_t*);
    void* tls = va_arg(more, void*);
    auto* childTid = va_arg(more, pid_t*);
    va_end(more);

    constexpr int kVfork = CLONE_VM | CLONE_VFORK;
    if ((flags & kVfork) != kVfork || (flags & CLONE_THREAD) != 0) {
        using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
        static const auto next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
        return next(fn, stack, flags, arg, parentTid, tls, childTid);
    }

    const pid_t pid = fork();
    if (pid == 0)
        _exit(fn(arg));
    if (pid < 0 || (flags & CLONE_PIDFD) == 0)
        return pid;
    // The caller asked for a descriptor of the child, where clone would have put it.
    const long pidfd = syscall(SYS_pidfd_open, pid, 0);
    if (pidfd < 0) {
        const int error = errno;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        errno = error;
        return -1;
    }
    *parentTid = static_cast<pid_t>(pidfd);
    return pid;
}
