/*
 * Counts wake-ups under one mutex: Release adds up to the maximum, and Acquire waits until the
 * count is above 0.
 */
#include "quotes/Semaphore.h"

#include <algorithm>

void CSemaphore::Release(int count)
{
    if (count <= 0)
        return;
    {
        std::lock_guard lock(m_lock);
        // With maximum 4 and count 3, Release(2) leaves 4; the extra release is lost.
        m_nCount = std::min(m_nMaximum, m_nCount + count);
    }
    m_wake.notify_all();
}

void CSemaphore::Acquire()
{
    std::unique_lock lock(m_lock);
    m_wake.wait(lock, [this] { return m_nCount > 0; });
    --m_nCount;
}

int CSemaphore::Count() const
{
    std::lock_guard lock(m_lock);
    return m_nCount;
}
