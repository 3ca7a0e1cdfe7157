#pragma once
// A gate for the handlers of a test server: they wait at it until the test opens it.

#include <chrono>
#include <condition_variable>
#include <mutex>

// Holds handlers back until the test lets them go (or the test ends).
class CGate {
public:
    void Wait()
    {
        std::unique_lock lock(m_lock);
        ++m_nWaiting;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_bOpen; });
    }
    void Open()
    {
        std::lock_guard lock(m_lock);
        m_bOpen = true;
        m_changed.notify_all();
    }
    // Waits until count handlers are held.
    void AwaitWaiting(int count)
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [&] { return m_nWaiting >= count; });
    }
    // The same, for at most timeout; false when fewer were held by then.
    bool AwaitWaiting(int count, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, timeout, [&] { return m_nWaiting >= count; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_nWaiting = 0;
    bool m_bOpen = false;
};
