#pragma once
// A counting semaphore with a maximum count: a release that would pass the maximum is
// lost, as the workers' wake-up discipline expects (a woken worker drains the queue).

#include <condition_variable>
#include <mutex>

class CSemaphore {
public:
    explicit CSemaphore(int maximum)
        : m_nMaximum(maximum > 0 ? maximum : 1)
    {
    }

    // Adds count (clamped at the maximum) and wakes as many waiters.
    void Release(int count = 1);
    // Waits until the count is above 0 and takes one.
    void Acquire();
    // The current count (for tests and diagnostics).
    int Count() const;
    int Maximum() const { return m_nMaximum; }

private:
    const int m_nMaximum;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    int m_nCount = 0;
};
