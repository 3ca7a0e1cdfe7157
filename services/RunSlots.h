#pragma once
// How many request threads of a server run at once. A server keeps many request
// threads, so that a request which waits (for the rest of a large request, for the
// delay the faults add) does not hold up the others, but only as many run at once
// as the machine has cores: the others wait for a slot. Requests then queue in the
// order they came instead of sharing the processors in time slices, where a request
// cut off half way waits behind every other thread and the slowest answers take
// tens of milliseconds.
//
// A running thread that is about to wait for something other than the processor
// steps aside: it gives its slot to a thread waiting for one, and when its wait is
// over it has the next slot that comes free, before any thread that has not run. A
// running thread may itself be waiting for work; the owner's nudge wakes one such
// thread, which then yields.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class CRunSlots {
public:
    // count: slots, at least 1. nudge: wakes one running thread that waits for work,
    // so that it calls Yield; called when a thread back from a wait finds no slot free.
    CRunSlots(int count, std::function<void()> nudge);
    CRunSlots(const CRunSlots&) = delete;
    CRunSlots& operator=(const CRunSlots&) = delete;

    // The calling thread waits for a slot and runs.
    void Enter();
    // The calling thread gives its slot up and ends.
    void Leave();
    // Between two pieces of work: when a thread back from a wait wants a slot, the
    // calling thread gives it its own and waits for the next. Costs nothing otherwise.
    void Yield();

    // Runs a wait with the calling thread's slot given up meanwhile (when it holds
    // one of some slots), so that another thread runs while it waits.
    static void StepAside(const std::function<void()>& wait);

    // Slots for this machine: the cores this process may run on.
    static int ForThisMachine();

private:
    // With m_mutex held: a slot has come free.
    void Freed();

    std::function<void()> m_nudge;
    std::mutex m_mutex;
    std::condition_variable m_returnerMayRun;
    std::condition_variable m_newcomerMayRun;
    int m_nFree;
    int m_nReturning = 0;                    // threads back from a wait, waiting for a slot
    std::atomic<int> m_nReturningSeen { 0 }; // the same, read without the lock
};
