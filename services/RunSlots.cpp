/*
 * Limits how many threads run at once, using a count of free slots under one mutex and two
 * condition variables: one for threads back from a wait, one for newcomers. Freed wakes a returner
 * first, and newcomers wait while any returner is queued, so a thread back from StepAside runs
 * before threads that have not run. t_pHeld tells StepAside which slots, if any, the calling
 * thread holds.
 */
#include "services/RunSlots.h"

#include <sched.h>

#include <algorithm>
#include <thread>
#include <utility>

namespace {

// The slots the calling thread holds one of, if any.
thread_local CRunSlots* t_pHeld = nullptr;

} // namespace

CRunSlots::CRunSlots(int count, std::function<void()> nudge)
    : m_nudge(std::move(nudge))
    , m_nFree(std::max(count, 1))
{
}

void CRunSlots::Enter()
{
    std::unique_lock lock(m_mutex);
    m_newcomerMayRun.wait(lock, [this] { return m_nFree > 0 && m_nReturning == 0; });
    --m_nFree;
    t_pHeld = this;
}

void CRunSlots::Leave()
{
    std::lock_guard lock(m_mutex);
    t_pHeld = nullptr;
    Freed();
}

void CRunSlots::Yield()
{
    // The relaxed read skips the lock when no thread is returning. The count is checked again
    // under the lock before the slot is given up.
    if (m_nReturningSeen.load(std::memory_order_relaxed) == 0)
        return;
    std::unique_lock lock(m_mutex);
    if (m_nReturning == 0)
        return;
    Freed();
    m_newcomerMayRun.wait(lock, [this] { return m_nFree > 0 && m_nReturning == 0; });
    --m_nFree;
}

void CRunSlots::StepAside(const std::function<void()>& wait)
{
    CRunSlots* held = t_pHeld;
    if (!held) {
        wait();
        return;
    }
    {
        std::lock_guard lock(held->m_mutex);
        held->Freed();
    }
    // Cleared during the wait so that a StepAside inside it does not free the slot a second time.
    t_pHeld = nullptr;
    wait();
    t_pHeld = held;
    std::unique_lock lock(held->m_mutex);
    ++held->m_nReturning;
    held->m_nReturningSeen.store(held->m_nReturning, std::memory_order_relaxed);
    // The nudge is sent only when no slot is free, so that some running thread reaches Yield and
    // hands its slot over.
    if (held->m_nFree == 0 && held->m_nudge)
        held->m_nudge();
    // A returner waits only for a free slot; the newcomers' rule of waiting for returners does not
    // apply to it.
    held->m_returnerMayRun.wait(lock, [held] { return held->m_nFree > 0; });
    --held->m_nFree;
    --held->m_nReturning;
    held->m_nReturningSeen.store(held->m_nReturning, std::memory_order_relaxed);
    // Newcomers held back for it may run again when slots are free.
    if (held->m_nReturning == 0 && held->m_nFree > 0)
        held->m_newcomerMayRun.notify_all();
}

int CRunSlots::ForThisMachine()
{
    // The cores this process may run on (taskset, a container's share), else all.
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return CPU_COUNT(&cores);
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

void CRunSlots::Freed()
{
    ++m_nFree;
    if (m_nReturning > 0)
        m_returnerMayRun.notify_one();
    else
        m_newcomerMayRun.notify_one();
}
