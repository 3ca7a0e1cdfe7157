#pragma once
// The reply receiver of the command-line tool and the tests: workers hand it tasks,
// and the thread that created it runs them inside RunUntil, the way a window's thread
// handles sent messages. Only the standard library synchronises it, so
// ThreadSanitizer sees every hand-over.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "quotes/ReplyChannel.h"

class CStdReplyReceiver : public CReplyReceiver {
public:
    CStdReplyReceiver();

    // From any thread: runs task on the receiving thread and waits for it. Called on
    // the receiving thread itself, it runs the task at once.
    bool Call(std::function<void()> task) override;
    void Close() override;
    bool IsClosed() const;

    // On the receiving thread: runs handed-over tasks until done() holds (tested before
    // each wait and after each task) or the time-out passes. Returns done().
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // The same without a time-out: returns when done() holds.
    void RunUntil(const std::function<bool()>& done);
    // Runs the tasks waiting now, without waiting for more; returns how many ran.
    int RunPending();
    // Runs handed-over tasks as they come until the time-out passes (a loop that also
    // watches keys or a clock calls it between its own checks); returns how many ran.
    int RunFor(std::chrono::milliseconds timeout);

private:
    struct CPending {
        std::function<void()> task;
        bool finished = false; // ran, or dropped because the receiver closed
        bool ran = false;
    };

    // Waits for a task until the deadline (none: for ever) and runs it; false when none came.
    bool RunOne(const std::chrono::steady_clock::time_point* deadline);

    const std::thread::id m_owner;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<CPending*> m_queue;
    bool m_bClosed = false;
};
