/*
 * Runs tasks on the thread that built the receiver. A Call from another thread queues a record
 * held on its own stack and blocks until RunOne has run it or Close has released it. A Call on the
 * owner thread runs the task directly. The Run helpers drain the queue until a deadline passes or
 * a condition holds.
 */
#include "quotes/StdReplyReceiver.h"

CStdReplyReceiver::CStdReplyReceiver()
    : m_owner(std::this_thread::get_id())
{
}

bool CStdReplyReceiver::Call(std::function<void()> task)
{
    // An owner call runs the task at once instead of queueing it, so it never waits on itself.
    if (std::this_thread::get_id() == m_owner) {
        if (IsClosed())
            return false;
        task();
        return true;
    }
    CPending pending { std::move(task) };
    std::unique_lock lock(m_lock);
    if (m_bClosed)
        return false;
    // The queue holds a pointer to this stack record; the wait below keeps it alive until RunOne
    // or Close sets finished.
    m_queue.push_back(&pending);
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return pending.finished; });
    return pending.ran;
}

void CStdReplyReceiver::Close()
{
    std::lock_guard lock(m_lock);
    m_bClosed = true;
    // Released callers see finished set with ran false, so their Call returns false.
    for (CPending* pending : m_queue)
        pending->finished = true;
    m_queue.clear();
    m_changed.notify_all();
}

bool CStdReplyReceiver::IsClosed() const
{
    std::lock_guard lock(m_lock);
    return m_bClosed;
}

bool CStdReplyReceiver::RunOne(const std::chrono::steady_clock::time_point* deadline)
{
    std::unique_lock lock(m_lock);
    const auto ready = [this] { return !m_queue.empty(); };
    if (deadline) {
        if (!m_changed.wait_until(lock, *deadline, ready))
            return false;
    } else {
        m_changed.wait(lock, ready);
    }
    CPending* pending = m_queue.front();
    m_queue.pop_front();
    // The lock is released while the task runs, so other callers can queue and Close can proceed.
    lock.unlock();
    pending->task();
    lock.lock();
    pending->ran = true;
    pending->finished = true;
    m_changed.notify_all();
    return true;
}

int CStdReplyReceiver::RunPending()
{
    int ran = 0;
    // With now as the deadline, only what is already queued runs; nothing is waited for.
    const auto now = std::chrono::steady_clock::now();
    while (RunOne(&now))
        ++ran;
    return ran;
}

int CStdReplyReceiver::RunFor(std::chrono::milliseconds timeout)
{
    int ran = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (RunOne(&deadline))
        ++ran;
    return ran;
}

bool CStdReplyReceiver::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // done() is tested before each wait and after each task.
    while (!done())
        if (!RunOne(&deadline))
            return done();
    return true;
}

void CStdReplyReceiver::RunUntil(const std::function<bool()>& done)
{
    while (!done())
        RunOne(nullptr);
}
