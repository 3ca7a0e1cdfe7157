#pragma once
// One worker of the pool: sleeps on the pool's semaphore, drains the request queue one
// request at a time, fetches with its own CIAccess, saves chart images itself, and
// answers every request it takes with exactly one reply through the reply receiver.

#include <atomic>
#include <memory>
#include <thread>

#include "platform/CString.h"
#include "quotes/IAccess.h"
#include "quotes/ReadMsg.h"
#include "quotes/ReplyChannel.h"
#include "quotes/Semaphore.h"

#include "document/RequestQueue.h"
#include "quotes/FailureReports.h"

// What became of a request answered with the empty reply.
struct CReplyNote {
    CString m_strTag;        // the request's tag (normalised)
    CString m_strFailure;    // why the fetch, or the writing of its chart, failed; empty when nothing failed
    CString m_strChartFile;  // the chart image file written, if one was
    CString m_strFailedFile; // the chart image file that could not be written, if one was not
};

// Who handles a worker's replies, on the receiver's thread. tag and msg are null for
// an empty reply (a failure, or a chart image); OnEmptyReply says what became of the
// request just before such a reply.
class CWorkerReplyTarget {
public:
    virtual ~CWorkerReplyTarget() = default;
    virtual int OnWorkerReply(const char* tag, CReadMsg* msg) = 0;
    virtual void OnEmptyReply(const CReplyNote& note) { (void)note; }
};

class CInternetThread {
public:
    CInternetThread() = default;
    ~CInternetThread(); // cancels, wakes and joins a thread still running
    CInternetThread(const CInternetThread&) = delete;
    CInternetThread& operator=(const CInternetThread&) = delete;

    // notify: where replies run; target: what handles the replies there (it must
    // outlive the thread); queue: the requests, their lock, and the proxy and chart
    // folder read under that lock; failures: how fetch failures are shown to the user.
    void Init(std::shared_ptr<CReplyReceiver> notify, CWorkerReplyTarget* target, std::shared_ptr<CRequestQueue> queue,
              std::shared_ptr<CSemaphore> semaphore, std::shared_ptr<CFailureReports> failures);
    void Start();
    // Ends the worker after the request in hand (set from the receiver's thread).
    void Stop() { m_bStop.store(true); }
    // Cancels the transfer in flight (program end).
    void Cancel() { m_access.Cancel(); }
    void Join();
    bool HasEnded() const { return m_bEnded.load(); }
    int ExitCode() const { return m_nExitCode; }

    // Releases the page buffer; called by the receiver while it handles a page reply.
    void FreeAccessBuffer() { m_access.FreeBuffer(); }

    std::atomic<int> m_nUnanswered { 0 };
    CString m_strTag;
    CString m_strURL;
    CString m_strAltURL;
    std::shared_ptr<CReplyReceiver> m_hWndNotify;
    std::shared_ptr<CRequestQueue> m_pQueue; // stands where the document would: queue and settings
    std::shared_ptr<CSemaphore> m_hSemaphore;
    CIAccess m_access;
    std::atomic<bool> m_bStop { false };

private:
    int Run();
    // Fetches one request; returns true when a page reply was sent, else fills note.
    bool Fetch(CReplyNote& note);
    // Writes the fetched image to its chart file; fills note with the file or the
    // failure. False when the answer was no image (an error status, an empty body, an
    // error page): nothing is written and the chart file stays as it was.
    bool SaveChartImage(CReplyNote& note);
    // Whether the request in hand still belongs to the open document.
    bool IsCurrent() const;
    bool SendReply(const char* tag, CReadMsg* msg);
    bool SendEmptyReply(const CReplyNote& note);

    CWorkerReplyTarget* m_pTarget = nullptr;
    std::shared_ptr<CFailureReports> m_pFailures;
    // What the report of the current request's failure gave: 0 none or nothing held,
    // above 0 failures held under its notice, -1 held under another worker's notice.
    int m_nHeldFailures = 0;
    CString m_strChartDir;           // taken with the request, under the lock
    std::uint64_t m_nGeneration = 0; // the request's generation, read under the lock too
    std::thread m_thread;
    std::atomic<bool> m_bEnded { false };
    int m_nExitCode = 0;
};
