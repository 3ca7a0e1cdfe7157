/*
 * Sends the requests for one live source one at a time on a worker thread, paced to a given rate,
 * and backs off when the source throttles. Callers Submit keyed jobs, then wait with Await, which
 * has a deadline, or with AwaitAll. Run takes jobs from the front of m_line, runs their work
 * outside the lock and wakes the waiters of each finished job. Pace spaces the requests of whoever
 * calls it by m_interval. m_mutex guards the line, the key map, the back-off times and each job's
 * state and waiters.
 */
#include "services/UpstreamQueue.h"

#include "services/RunSlots.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr auto kLongestBackOff = std::chrono::seconds(60);
// How long a request thread waits for its jobs before it lets another request run.
constexpr auto kMomentsWait = std::chrono::milliseconds(2);
// A Retry-After is honoured up to an hour: a longer one is more likely a fault.
constexpr auto kLongestRetryAfter = std::chrono::hours(1);

// Example: a wait of 1.5 seconds prints "1.5 s".
std::string SecondsText(std::chrono::steady_clock::duration wait)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(wait).count());
    return text;
}

} // namespace

// rate is in requests per second: 2.0 gives an interval of 0.5 s. The thread starts in the body,
// after every member it uses is set.
CUpstreamQueue::CUpstreamQueue(double rate, std::string sourceName, std::ostream& log)
    : m_interval(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate)))
    , m_strSource(std::move(sourceName))
    , m_log(log)
    , m_random(std::random_device {}())
{
    m_thread = std::thread([this] { Run(); });
}

CUpstreamQueue::~CUpstreamQueue()
{
    Stop();
}

// The flag is set and waiters woken under the lock. The join happens outside it, because Run needs
// the lock to see the flag. A second call finds the thread already joined.
void CUpstreamQueue::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_bStopping = true;
        WakeAll();
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    // Jobs still in line never ran; marking them Done with "stopping" lets their waiters,
    // AwaitAll's included, return.
    for (auto& job : m_line) {
        job->m_state = CJob::EState::Done;
        job->m_outcome.m_strReason = "stopping";
    }
    m_line.clear();
    m_byKey.clear();
    WakeAll();
}

// Called with m_mutex held; each waiter has its own condition variable and rechecks its done
// predicate when woken.
void CUpstreamQueue::WakeAll()
{
    for (SWaiter* waiter : m_waiting)
        waiter->m_wake.notify_one();
}

template <typename Done>
void CUpstreamQueue::Wait(std::unique_lock<std::mutex>& lock, const std::vector<std::shared_ptr<CJob>>& jobs,
                          std::optional<Clock::time_point> deadline, Done done)
{
    // The waiter lives on this frame, so it is registered with the queue and with each unfinished
    // job and removed from both before returning.
    SWaiter waiter;
    m_waiting.push_back(&waiter);
    for (const auto& job : jobs) {
        if (job->m_state != CJob::EState::Done) {
            job->m_waiters.push_back(&waiter);
            // Run counts this down as each job finishes and wakes the waiter at zero.
            ++waiter.m_nPending;
        }
    }
    // When every job may start within a moment (no pacing wait, no back-off), a source
    // that answers at once has done them within it: the request thread waits that
    // moment keeping its run slot, since giving the slot away and taking it back costs
    // several thread switches, more than such a wait. Otherwise it steps aside at once.
    const Clock::time_point now = Clock::now();
    // The moment is 2 ms from now, or the deadline if that comes sooner.
    const Clock::time_point moment = std::min(now + kMomentsWait, deadline.value_or(Clock::time_point::max()));
    const bool soon = std::all_of(jobs.begin(), jobs.end(), [&](const auto& job) {
        // A running or finished job never makes the wait long; a queued one counts as soon only if
        // its estimated start falls within the moment.
        return job->m_state != CJob::EState::Queued || EstimatedStart(*job, now) <= moment;
    });
    while (soon && !done() && Clock::now() < moment)
        waiter.m_wake.wait_until(lock, moment);
    // A longer wait lets another request run meanwhile. The thread takes a run slot
    // back without the queue's lock, which the threads that hold the slots may be
    // waiting for.
    if (!done()) {
        CRunSlots::StepAside([&] {
            while (!done()) {
                if (deadline)
                    waiter.m_wake.wait_until(lock, *deadline);
                else
                    waiter.m_wake.wait(lock);
            }
            // The lambda must leave with the lock released, so the lock is taken again only after
            // StepAside returns.
            lock.unlock();
        });
        lock.lock();
    }
    for (const auto& job : jobs)
        std::erase(job->m_waiters, &waiter);
    std::erase(m_waiting, &waiter);
}

void CUpstreamQueue::Log(const std::string& line)
{
    m_log << ("tavrin-services: " + m_strSource + ": " + line + "\n") << std::flush;
}

// A retrying job whose key already waits or runs is shared, and the caller gets the existing job
// and its outcome. Jobs that do not retry are never registered by key. A stopping or full queue
// returns a job already Done with its reason.
std::shared_ptr<CUpstreamQueue::CJob> CUpstreamQueue::Submit(const std::string& key, Work work, bool retryWhenThrottled)
{
    std::unique_lock lock(m_mutex);
    if (const auto it = m_byKey.find(key); it != m_byKey.end() && retryWhenThrottled)
        return it->second;
    auto job = std::make_shared<CJob>();
    job->m_strKey = key;
    job->m_bRetryWhenThrottled = retryWhenThrottled;
    if (m_bStopping || m_line.size() >= kMaxQueued) {
        job->m_state = CJob::EState::Done;
        job->m_outcome.m_strReason = m_bStopping ? "stopping" : "too many requests wait for the source";
        if (!m_bStopping && !m_bFullLogged) {
            m_bFullLogged = true;
            // Logged once per full spell, without the lock, so a slow stream does not hold up the
            // queue.
            lock.unlock();
            Log(std::to_string(kMaxQueued) +
                " requests wait for the source; more are answered from what it gave before until the line shortens");
        }
        return job;
    }
    // Accepting a job ends the full spell, so the next overflow is logged again.
    m_bFullLogged = false;
    job->m_work = std::move(work);
    job->m_nSeq = m_nNextSeq++;
    m_line.push_back(job);
    if (retryWhenThrottled)
        m_byKey[key] = job;
    m_changed.notify_one();
    return job;
}

// Assumes the jobs ahead start one interval apart, after the latest of now, the next paced slot
// and the end of the back-off. Example: with a 0.5 s interval, a job 3 places behind the front and
// a back-off ending in 2 s starts about 2 + 1.5 = 3.5 s from now.
CUpstreamQueue::Clock::time_point CUpstreamQueue::EstimatedStart(const CJob& job, Clock::time_point now) const
{
    const unsigned long long front = m_line.empty() ? job.m_nSeq : m_line.front()->m_nSeq;
    const unsigned long long ahead = job.m_nSeq > front ? job.m_nSeq - front : 0;
    const Clock::time_point first = std::max({ now, m_nextRequest, m_backOffUntil });
    return first + m_interval * static_cast<Clock::rep>(ahead);
}

// Returns when no job is running and none of those still queued can start before the deadline by
// the estimate, or at the deadline or when stopping. A page can then answer without waiting on
// jobs that cannot make it.
void CUpstreamQueue::Await(const std::vector<std::shared_ptr<CJob>>& jobs, Clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    Wait(lock, jobs, deadline, [&] {
        const Clock::time_point now = Clock::now();
        if (now >= deadline || m_bStopping)
            return true;
        return std::none_of(jobs.begin(), jobs.end(), [&](const auto& job) {
            return job->m_state == CJob::EState::Running ||
                   (job->m_state == CJob::EState::Queued && EstimatedStart(*job, now) <= deadline);
        });
    });
}

// Without a deadline it returns only when every job is Done; Stop marks jobs still in line Done,
// so stopping ends the wait too.
void CUpstreamQueue::AwaitAll(const std::vector<std::shared_ptr<CJob>>& jobs)
{
    std::unique_lock lock(m_mutex);
    Wait(lock, jobs, std::nullopt, [&] {
        return std::all_of(jobs.begin(), jobs.end(),
                           [](const auto& job) { return job->m_state == CJob::EState::Done; });
    });
}

// Example with a 0.5 s interval: when the next slot is at 10.0 s and the call comes at 9.8 s, it
// waits until 10.0 s and books 10.5 s; a call at 11.0 s books 11.5 s. False means stopping, and no
// request should follow.
bool CUpstreamQueue::Pace()
{
    std::unique_lock lock(m_mutex);
    if (Clock::now() < m_nextRequest)
        m_changed.wait_until(lock, m_nextRequest, [this] { return m_bStopping.load(); });
    if (m_bStopping)
        return false;
    m_nextRequest = std::max(Clock::now(), m_nextRequest) + m_interval;
    return true;
}

void CUpstreamQueue::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Only the stop flag or a non-empty line ends this wait.
        m_changed.wait(lock, [this] { return m_bStopping || !m_line.empty(); });
        if (m_bStopping)
            return;
        if (Clock::now() < m_backOffUntil) {
            m_changed.wait_until(lock, m_backOffUntil, [this] { return m_bStopping.load(); });
            // Checks everything again after the back-off, since Stop or the line may have changed
            // meanwhile.
            continue;
        }
        std::shared_ptr<CJob> job = m_line.front();
        m_line.pop_front();
        job->m_state = CJob::EState::Running;
        // The lock is free while the work runs, so Submit and the waiters go on meanwhile.
        lock.unlock();
        SOutcome outcome = job->m_work();
        lock.lock();

        std::string note;
        if (outcome.m_bThrottled) {
            Clock::duration wait;
            if (outcome.m_retryAfter) {
                // A Retry-After is used as is, up to an hour. Without one the back-off starts at a
                // random 1 to 2 s and doubles with each further throttled answer up to 60 s, e.g.
                // 1.4, 2.8, 5.6 ... 60.
                wait = std::min<Clock::duration>(*outcome.m_retryAfter, kLongestRetryAfter);
            } else {
                if (m_backOff == Clock::duration::zero())
                    m_backOff = std::chrono::milliseconds(std::uniform_int_distribution<int>(1000, 2000)(m_random));
                else
                    m_backOff = std::min<Clock::duration>(m_backOff * 2, kLongestBackOff);
                wait = m_backOff;
            }
            m_backOffUntil = Clock::now() + wait;
            WakeAll(); // pages whose jobs cannot start in time now answer at once
            // Only the first throttled answer of a run and the first answer after it are logged.
            if (!m_bBackingOff) {
                m_bBackingOff = true;
                note = outcome.m_strReason + "; asking again in " + SecondsText(wait) +
                       (outcome.m_retryAfter ? " (its Retry-After)" : "") +
                       ", and answering from what it gave before meanwhile";
            }
        } else {
            if (m_bBackingOff)
                note = "the back-off is over";
            m_bBackingOff = false;
            // Any answer that is not throttled resets the back-off to its random start.
            m_backOff = Clock::duration::zero();
        }
        // A retrying job goes back to the front, ahead of later jobs, and keeps its key entry so
        // new submissions share it; once stopping it is finished instead.
        if (outcome.m_bThrottled && job->m_bRetryWhenThrottled && !m_bStopping) {
            job->m_state = CJob::EState::Queued;
            m_line.push_front(job);
        } else {
            job->m_state = CJob::EState::Done;
            job->m_outcome = std::move(outcome);
            // Erased only if the entry still points to this job.
            if (const auto it = m_byKey.find(job->m_strKey); it != m_byKey.end() && it->second == job)
                m_byKey.erase(it);
            // A page wakes when the last of its jobs is done (or at its deadline).
            for (SWaiter* waiter : job->m_waiters)
                if (--waiter->m_nPending == 0)
                    waiter->m_wake.notify_one();
            job->m_waiters.clear();
        }
        if (!note.empty()) {
            // Logged without the lock, as in Submit.
            lock.unlock();
            Log(note);
            lock.lock();
        }
    }
}
