#pragma once
// The quote feed: everything the quotes view does for retrieval that needs no widget.
// It owns the pool of worker threads, queues quote requests, counts the replies and
// dispatches them, reads quote pages and applies their values to the portfolio. The
// desktop view owns one and forwards to it; the command-line tool and the tests use it
// directly. Use it on the receiver's thread only (the user-interface thread): replies
// run there too, so nothing here needs a lock of its own.
//
// Lifetimes: the document must outlive the feed. Workers share only the document's
// request queue (the queue, its lock, the proxy and the chart folder) and reply to
// this feed, which closes its reply receiver and joins every worker it started when it
// shuts down (Shutdown or the destructor), so no worker outlives it; a transfer in
// flight is cancelled then.

#include <ctime>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/Types.h"
#include "quotes/FailureReports.h"
#include "quotes/IAccess.h"
#include "quotes/InternetThread.h"
#include "quotes/ReadMsg.h"
#include "quotes/ReplyChannel.h"
#include "document/Request.h"
#include "quotes/Semaphore.h"

class CStkTicker;
class CTavrinDoc;

// What the feed asks of its owner, always on the receiver's thread. A quote applied to
// a ticker is announced by the document (ETickerChange::Quote), with the ticker's image
// already set: the change sign's, or the lamp when its price alert fired.
class CQuoteFeedObserver {
public:
    virtual ~CQuoteFeedObserver() = default;
    // The last outstanding reply arrived: repaint, then run the once-a-second status
    // step (countdown, alert tick). Never starts an update.
    virtual void OnLastReply() { }
    // A page holding "Market Summary": show the summary view and hand it the page.
    // The summary is no longer pending once this returns.
    virtual void OnSummaryPage(const CString& page) { (void)page; }
    // A technical chart page (tag "TECH GRAPH:" + symbol): write its HTML page.
    virtual void OnTechChartPage(const CString& symbol, const CString& page)
    {
        (void)symbol;
        (void)page;
    }
    // A request got the empty reply: its fetch or its chart file failed (and why), or
    // its chart image was written. Runs just before that reply is counted.
    virtual void OnEmptyReply(const CReplyNote& note) { (void)note; }
    // A quote page arrived for the request tagged tag ("IBM" or "IBM+GE"); its quotes
    // are read next. A symbol of the tag whose ticker gets no quote was not on it.
    virtual void OnQuotePage(const CString& tag) { (void)tag; }
};

// Stores one quote into ticker as a reply does: the texts (through FractionToDecimal
// when the document shows decimals), the time stamp, the row image of the change's
// sign counted from imageBase, the alert armed when the ticker has a target; then,
// while alerts are on and the ticker is armed, CheckAlert, which may give the row the
// lamp. Takes the document's lock for the store, and the document announces the quote.
struct CQuoteFields;
void ApplyQuoteTo(CTavrinDoc& doc, CStkTicker& ticker, const CQuoteFields& quote, const CString& stamp, int imageBase);

class CQuoteFeed final : public CWorkerReplyTarget {
public:
    // doc: the portfolio, its queue and settings. receiver: where replies run.
    // observer may be null (nothing to redraw) and may be set later.
    CQuoteFeed(CTavrinDoc* doc, std::shared_ptr<CReplyReceiver> receiver, CQuoteFeedObserver* observer = nullptr);
    ~CQuoteFeed() override;
    CQuoteFeed(const CQuoteFeed&) = delete;
    CQuoteFeed& operator=(const CQuoteFeed&) = delete;

    void SetObserver(CQuoteFeedObserver* observer) { m_pObserver = observer; }

    // --- the pool ---------------------------------------------------------------
    // Replaces the pool: stops the running workers (each finishes and answers the
    // request in hand), starts 4 per processor on a new semaphore, and wakes them for
    // requests still queued. processors 0 asks the system. Call on start, on a new or
    // opened document, and after the proxy changed.
    void CreateWorkers(int processors = 0);
    // Tells every worker to end after its current request; does not wait.
    void StopWorkers();
    // End of the program: closes the receiver (no more replies run), cancels transfers
    // in flight, wakes every worker and joins them. Idempotent; the destructor calls it.
    void Shutdown();
    // The document is closing (another is made or opened): its requests still queued
    // are dropped, the replies of those already taken are ignored (no quote applied, no
    // chart or page written, no failure shown), their transfers are cancelled and the
    // workers stopped; nothing is outstanding any more. Call CreateWorkers for the next
    // document.
    void DropRequests();

    // --- queueing ---------------------------------------------------------------
    // Full refresh of the portfolio: batches of m_nMaxPerRequest symbols (below 1
    // counts as 1), sets m_timeLastUpdate, wakes the workers. Returns the requests queued.
    int BuildQuoteRequests();
    // "Update Selected": the same batching for the given tickers, in order; leaves
    // m_timeLastUpdate alone. Returns the requests queued.
    int UpdateSelected(const std::vector<CStkTicker*>& tickers);
    // The batching step: appends one request per batch (each append under m_mutex) and
    // counts them in m_nOutstanding. Wakes nobody. Returns the requests appended.
    int QueueQuoteRequests(const std::vector<CStkTicker*>& tickers);
    // Any other request (summary, charts): appended, counted, one worker woken.
    void QueueRequest(std::unique_ptr<CRequest> request);
    // A batch of requests (charts): each appended under m_mutex and counted, then the
    // lesser of their number and m_nWorkers workers woken. Returns the requests queued.
    int QueueRequests(std::vector<std::unique_ptr<CRequest>> requests);
    // Wakes the lesser of count and m_nWorkers workers.
    void ReleaseWorkers(int count);
    // How the pool's fetch failures are shown.
    const CFailureReports& FailureReports() const { return *m_pFailures; }

    // --- replies ----------------------------------------------------------------
    // One worker reply: tag and msg null for an empty reply. Counts it, dispatches a
    // page by tag and content. Returns 0 for a handled page, -1 otherwise.
    int OnWorkerReply(const char* tag, CReadMsg* msg) override;
    // What became of a request answered without a page; failures are counted.
    void OnEmptyReply(const CReplyNote& note) override;
    // Reads the symbols of a several-symbol tag ("A+B+C") from one page in one pass.
    void SplitQuoteTag(const CString& tag, const CString& page);
    // Reads symbol's row from page, which is advanced past what was read, and applies it
    // with the page's time stamp (every quote of a page is stamped when SplitQuoteTag
    // starts on it).
    void ParseQuoteRow(const CString& symbol, std::string_view& page);
    // Reads a one-symbol page; the tag is the symbol.
    void ParseQuotePage(const CString& tag, const CString& page);
    // Stores a quote into the ticker with that symbol (under m_mutex) and, while alerts
    // are on and the ticker is armed, runs CheckAlert, which may give its row the lamp
    // image (no action is raised here); returns the ticker, or null when no ticker has
    // the symbol.
    CStkTicker* ApplyQuote(const CString& symbol, const CString& last, const CString& change, const CString& high,
                           const CString& low, const CString& volume);

    // --- state the view reads -----------------------------------------------------
    std::vector<std::unique_ptr<CInternetThread>> m_arrWorkers; // the running pool
    int m_nWorkers = 0;                                         // 4 x processors
    std::shared_ptr<CSemaphore> m_hSemaphore;                   // the pool's wake-ups
    int m_nOutstanding = 0;                                     // requests queued and not yet answered
    int m_nFailed = 0;                // requests whose fetch or chart file failed (the owner resets it)
    std::time_t m_timeLastUpdate = 0; // start of the last full refresh
    BOOL m_bSummaryPending = FALSE;   // a summary was asked for and not yet shown
    int m_nImageBase = 0;             // first of the unchanged/down/up row images
    CAccessLimits m_limits;           // time-outs and size bounds of workers started from now on

private:
    void JoinStopped(bool all);
    // Sets m_strStamp to the clock's time.
    void StampNow();
    // ApplyQuote with the stamp as it stands.
    CStkTicker* ApplyStamped(const CString& symbol, const CQuoteFields& quote);

    CTavrinDoc* m_pDoc;
    std::shared_ptr<CReplyReceiver> m_pReceiver;
    CQuoteFeedObserver* m_pObserver;
    std::shared_ptr<CFailureReports> m_pFailures;
    std::vector<std::unique_ptr<CInternetThread>> m_arrStopped; // ended or ending, not joined
    bool m_bShutDown = false;
    // The last time stamp written and its second: a full refresh stamps many quotes
    // within one second, so the local time is formatted once a second, not per quote.
    std::time_t m_stampTime = -1;
    CString m_strStamp;
};
