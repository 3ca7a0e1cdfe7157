#include "quotes/StdReplyReceiver.h"

CStdReplyReceiver::CStdReplyReceiver() : m_owner(std::this_thread::get_id()) {}

bool CStdReplyReceiver::Call(std::function<void()> task)
{
    if (std::this_thread::get_id() == m_owner) {
        if (IsClosed())
            return false;
        task();
        return true;
    }
    CPending pending{std::move(task)};
    std::unique_lock lock(m_lock);
    if (m_bClosed)
        return false;
    m_queue.push_back(&pending);
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return pending.finished; });
    return pending.ran;
}

void CStdReplyReceiver::Close()
{
    std::lock_guard lock(m_lock);
    m_bClosed = true;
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

int CStdReplyReceiver::RunQueued(std::unique_lock<std::mutex>& lock)
{
    int ran = 0;
    while (!m_queue.empty()) {
        CPending* pending = m_queue.front();
        m_queue.pop_front();
        lock.unlock();
        pending->task();
        lock.lock();
        pending->ran = true;
        pending->finished = true;
        ++ran;
        m_changed.notify_all();
    }
    return ran;
}

int CStdReplyReceiver::RunPending()
{
    std::unique_lock lock(m_lock);
    return RunQueued(lock);
}

bool CStdReplyReceiver::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (done())
            return true;
        std::unique_lock lock(m_lock);
        if (m_queue.empty() &&
            !m_changed.wait_until(lock, deadline, [this] { return !m_queue.empty(); }))
            return done();
        // Run one task at a time so done() is tested after each.
        CPending* pending = m_queue.front();
        m_queue.pop_front();
        lock.unlock();
        pending->task();
        lock.lock();
        pending->ran = true;
        pending->finished = true;
        m_changed.notify_all();
    }
}
