#pragma once
// The line of work a live source does upstream: one job at a time on a thread of
// its own, each keyed (a symbol's quote, a history, a screener) so that asking
// for what is already in the line joins it; requests paced to at most a number a
// second; and a back-off when the source says it is asked too often (429, 403):
// its Retry-After is honoured, else the wait starts at 1 to 2 s and doubles up to
// a minute, and the reason is logged once. Pages wait for their jobs only as long
// as they can be done in time: a job that cannot start before a page's deadline
// (by its place in the line and the pacing, or a back-off) is not waited for, and
// the page answers from what the source gave before.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

class CUpstreamQueue {
public:
    using Clock = std::chrono::steady_clock;

    // What a job came to: done (well or not), or refused for asking too often.
    struct SOutcome {
        bool m_bThrottled = false;
        std::optional<std::chrono::seconds> m_retryAfter;
        std::string m_strReason; // what happened, for the log and --check
    };
    using Work = std::function<SOutcome()>;

private:
    // A page waiting for jobs: woken when one of its jobs is done, or when a back-off
    // begins (its jobs may then not start in time), not at every job of the line.
    struct SWaiter {
        std::condition_variable m_wake;
        std::size_t m_nPending = 0; // its jobs not yet done
    };

public:
    class CJob {
    public:
        // What the job came to; read it once AwaitAll has returned.
        const SOutcome& Outcome() const { return m_outcome; }

    private:
        friend class CUpstreamQueue;
        enum class EState { Queued, Running, Done };
        std::string m_strKey;
        Work m_work;
        std::vector<SWaiter*> m_waiters; // pages waiting for this job
        bool m_bRetryWhenThrottled = true;
        unsigned long long m_nSeq = 0;
        EState m_state = EState::Queued;
        SOutcome m_outcome;
    };

    // rate: most upstream requests a second. sourceName heads the log lines.
    CUpstreamQueue(double rate, std::string sourceName, std::ostream& log);
    ~CUpstreamQueue();
    CUpstreamQueue(const CUpstreamQueue&) = delete;
    CUpstreamQueue& operator=(const CUpstreamQueue&) = delete;

    // Queues work under key, or joins the job of that key still in the line. A job
    // refused for asking too often goes back to the head of the line unless
    // retryWhenThrottled is false (then it is done, with that outcome).
    std::shared_ptr<CJob> Submit(const std::string& key, Work work, bool retryWhenThrottled = true);
    // Waits until every job is done or cannot start by deadline, or until deadline.
    void Await(const std::vector<std::shared_ptr<CJob>>& jobs, Clock::time_point deadline);
    // Waits until every job is done (or the queue stops).
    void AwaitAll(const std::vector<std::shared_ptr<CJob>>& jobs);

    // For the jobs, before each upstream request: waits for the request's turn;
    // false when the queue stops.
    bool Pace();
    const std::atomic<bool>& Stopping() const { return m_bStopping; }
    // Ends the thread; jobs still in line are done with the reason "stopping".
    void Stop();

    // Most jobs waiting in line at once; more are refused ("the line is full").
    static constexpr std::size_t kMaxQueued = 10000;

private:
    void Run();
    // Waits (lock held) until done() or deadline, woken by the jobs' progress.
    template <typename Done>
    void Wait(std::unique_lock<std::mutex>& lock, const std::vector<std::shared_ptr<CJob>>& jobs,
              std::optional<Clock::time_point> deadline, Done done);
    void WakeAll(); // every waiting page (lock held)
    // When a queued job may start, from its place in the line (lock held).
    Clock::time_point EstimatedStart(const CJob& job, Clock::time_point now) const;
    void Log(const std::string& line);

    const Clock::duration m_interval;
    const std::string m_strSource;
    std::ostream& m_log;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed; // for the upstream thread: work to do, or stop
    std::vector<SWaiter*> m_waiting;   // every page waiting
    std::deque<std::shared_ptr<CJob>> m_line;
    std::map<std::string, std::shared_ptr<CJob>> m_byKey; // queued or running
    unsigned long long m_nNextSeq = 0;
    Clock::time_point m_nextRequest;  // the pacing: the earliest start of the next request
    Clock::time_point m_backOffUntil; // no job starts before
    Clock::duration m_backOff {};     // the last back-off without Retry-After; zero when none
    bool m_bBackingOff = false;
    bool m_bFullLogged = false;
    std::minstd_rand m_random;
    std::atomic<bool> m_bStopping { false };
    std::thread m_thread;
};
