/*
 * Runs the pool of quote workers and handles their replies on the receiver's thread. Worker count
 * is four times the processor count, and all workers share one semaphore. Requests go into the
 * document's queue under the document's mutex, and each queued request is released to the
 * semaphore. Each reply, page or empty, counts m_nOutstanding down. A quote page is parsed into
 * rows and applied to its tickers with a shared time stamp, followed by an alert test.
 * DropRequests raises the queue's generation, so workers drop replies to requests taken earlier;
 * Shutdown closes the receiver before joining so no worker stays blocked.
 */
#include "quotes/QuoteFeed.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "document/TavrinDoc.h"
#include "platform/Clock.h"
#include "alerts/PriceAlert.h"
#include "quotes/QuoteParser.h"
#include "quotes/RequestTag.h"
#include "quotes/ServerAddress.h"

namespace {
// The batch tag, symbols joined by '+', is appended to this path after the server URL.
constexpr const char* kQuotePath = "/money/quote/qc?symbols=";

// The local time in the form of ctime, without its newline: "Mon May 12 10:15:30 1997".
CString CtimeText(std::time_t when)
{
    static const char* const kDays[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static const char* const kMonths[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    const std::tm tm = LocalTime(when);
    // The % 7 and % 12 keep a field out of range from indexing past the tables; %3d pads the day,
    // so day 2 gives "May  2" and day 12 gives "May 12".
    return FormatString("%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[tm.tm_wday % 7], kMonths[tm.tm_mon % 12], tm.tm_mday,
                        tm.tm_hour, tm.tm_min, tm.tm_sec, 1900 + tm.tm_year);
}

CString DropDollar(const CString& symbol)
{
    // "$ABC" gives "ABC", the form searched for in the page text.
    return !symbol.IsEmpty() && symbol[0] == '$' ? symbol.Mid(1) : symbol;
}
}

CQuoteFeed::CQuoteFeed(CTavrinDoc* doc, std::shared_ptr<CReplyReceiver> receiver, CQuoteFeedObserver* observer)
    : m_pDoc(doc)
    , m_pReceiver(std::move(receiver))
    , m_pObserver(observer)
    , m_pFailures(std::make_shared<CFailureReports>(m_pReceiver))
{
}

CQuoteFeed::~CQuoteFeed()
{
    // Does nothing when Shutdown already ran.
    Shutdown();
}

// --- the pool -------------------------------------------------------------------

void CQuoteFeed::CreateWorkers(int processors)
{
    // Once shut down, no new pool is built.
    if (m_bShutDown)
        return;
    if (processors <= 0)
        processors = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    // Two processors give 8 workers; a hardware_concurrency of 0 counts as one processor, giving
    // 4.
    m_nWorkers = 4 * processors;
    StopWorkers();
    // Joins only the old workers that have already ended, so building the new pool never waits on
    // a fetch in flight.
    JoinStopped(false);

    // A fresh semaphore: the stopped workers keep the old one, which StopWorkers has just woken.
    m_hSemaphore = std::make_shared<CSemaphore>(m_nWorkers);
    for (int i = 0; i < m_nWorkers; ++i) {
        auto worker = std::make_unique<CInternetThread>();
        worker->m_access.SetLimits(m_limits);
        worker->Init(m_pReceiver, this, m_pDoc->m_pQueue, m_hSemaphore, m_pFailures);
        worker->Start();
        m_arrWorkers.push_back(std::move(worker));
    }

    // Requests left by the previous pool are taken now, not at the next refresh.
    size_t queued = 0;
    {
        CSingleLock lock(m_pDoc->m_mutex);
        queued = m_pDoc->m_arrRequests.size();
    }
    // With 30 requests left and 8 workers, 8 are released; each woken worker drains the queue
    // until it is empty, so the rest are still taken.
    ReleaseWorkers(static_cast<int>(std::min<size_t>(queued, static_cast<size_t>(m_nWorkers))));
}

void CQuoteFeed::StopWorkers()
{
    // Counted before the moves: one release per stopped worker wakes each of them to see its stop
    // flag.
    const int stopped = static_cast<int>(m_arrWorkers.size());
    for (auto& worker : m_arrWorkers) {
        worker->Stop();
        m_arrStopped.push_back(std::move(worker));
    }
    m_arrWorkers.clear();
    if (m_hSemaphore)
        m_hSemaphore->Release(stopped);
}

void CQuoteFeed::Shutdown()
{
    if (m_bShutDown)
        return;
    m_bShutDown = true;
    StopWorkers();
    // Closing the receiver answers every waiting and later reply or message box with
    // "gone"; cancelling ends transfers in flight; then nobody can hold a worker up.
    if (m_pReceiver)
        m_pReceiver->Close();
    // A worker holding a failure notice is freed as well.
    m_pFailures->Close();
    for (auto& worker : m_arrStopped)
        worker->Cancel();
    // Waits for every stopped worker; the closing and cancelling above make that wait short.
    JoinStopped(true);
}

void CQuoteFeed::DropRequests()
{
    {
        CSingleLock lock(m_pDoc->m_mutex);
        m_pDoc->m_arrRequests.clear();
        // Raised under the same lock as the clear, so a request already taken fails IsCurrent and
        // its reply never reaches OnWorkerReply; that makes resetting the count consistent.
        ++m_pDoc->m_pQueue->m_nGeneration;
    }
    m_nOutstanding = 0;
    m_bSummaryPending = FALSE;
    // The workers still fetching for the closed document end as soon as they can; the
    // next CreateWorkers starts a pool for the new one.
    StopWorkers();
    for (auto& worker : m_arrStopped)
        worker->Cancel();
}

void CQuoteFeed::JoinStopped(bool all)
{
    // With all false a worker still running is kept and never joined here, so the call does not
    // block.
    std::erase_if(m_arrStopped, [all](std::unique_ptr<CInternetThread>& worker) {
        if (!all && !worker->HasEnded())
            return false;
        worker->Join();
        return true;
    });
}

// --- queueing ---------------------------------------------------------------------

int CQuoteFeed::BuildQuoteRequests()
{
    std::vector<CStkTicker*> tickers;
    int queued = 0;
    {
        CSingleLock lock(m_pDoc->m_mutex);
        m_timeLastUpdate = CurrentTime();
        tickers.reserve(m_pDoc->m_arrTickers.size());
        for (const auto& ticker : m_pDoc->m_arrTickers)
            tickers.push_back(ticker.get());
        // One request per batch; the caller releases workers only after the lock is dropped.
        queued = QueueQuoteRequests(tickers);
    }
    ReleaseWorkers(queued);
    return queued;
}

int CQuoteFeed::UpdateSelected(const std::vector<CStkTicker*>& tickers)
{
    const int queued = QueueQuoteRequests(tickers);
    ReleaseWorkers(queued);
    return queued;
}

int CQuoteFeed::QueueQuoteRequests(const std::vector<CStkTicker*>& tickers)
{
    const CString prefix = ServerUrl(ServerAddress(*m_pDoc, 1)) + kQuotePath;
    // Any other value would never end a batch; below 1 counts as 1.
    const size_t perRequest = static_cast<size_t>(std::max(1, m_pDoc->m_nMaxPerRequest));
    int queued = 0;
    for (size_t first = 0; first < tickers.size(); first += perRequest) {
        auto request = std::make_unique<CRequest>();
        const size_t end = std::min(tickers.size(), first + perRequest);
        for (size_t i = first; i < end; ++i) {
            if (i > first)
                request->m_strTag += '+';
            request->m_strTag += tickers[i]->m_strSymbol;
        }
        request->m_strURL = prefix + request->m_strTag;
        {
            CSingleLock lock(m_pDoc->m_mutex);
            m_pDoc->m_pQueue->Append(std::move(request));
        }
        // One count per request matches the single reply a worker sends for each one it takes.
        ++m_nOutstanding;
        ++queued;
    }
    return queued;
}

void CQuoteFeed::QueueRequest(std::unique_ptr<CRequest> request)
{
    {
        CSingleLock lock(m_pDoc->m_mutex);
        m_pDoc->m_pQueue->Append(std::move(request));
    }
    ++m_nOutstanding;
    ReleaseWorkers(1);
}

int CQuoteFeed::QueueRequests(std::vector<std::unique_ptr<CRequest>> requests)
{
    int queued = 0;
    for (auto& request : requests) {
        if (!request)
            continue;
        {
            CSingleLock lock(m_pDoc->m_mutex);
            m_pDoc->m_pQueue->Append(std::move(request));
        }
        ++m_nOutstanding;
        ++queued;
    }
    ReleaseWorkers(queued);
    return queued;
}

void CQuoteFeed::ReleaseWorkers(int count)
{
    // Releases beyond the pool size would only leave the semaphore counted up with nobody to use
    // it.
    if (count > 0 && m_hSemaphore)
        m_hSemaphore->Release(std::min(count, m_nWorkers));
}

// --- replies --------------------------------------------------------------------

int CQuoteFeed::OnWorkerReply(const char* tag, CReadMsg* msg)
{
    // Every reply counts down, empty ones too; the guard keeps a late reply from taking the count
    // below zero.
    m_pDoc->QuoteReplyArrived();
    if (m_nOutstanding > 0)
        --m_nOutstanding;
    if (m_nOutstanding == 0) {
        m_bSummaryPending = FALSE;
        if (m_pObserver)
            m_pObserver->OnLastReply();
    }
    // An empty reply has no message; only the counting above applies to it.
    if (!msg)
        return -1;

    const CString strTag = tag ? tag : "";
    const CString& page = msg->m_strPage; // valid while the worker waits
    // The page is already in the message's own string, so the worker's raw buffer can go now.
    if (msg->m_pThread)
        msg->m_pThread->FreeAccessBuffer();
    if (strTag.IsEmpty() || page.IsEmpty())
        return -1;

    // The text after the first ':' is passed; without a ':' Find gives -1 and Mid(0) passes the
    // whole tag.
    if (IsTechChartTag(strTag)) {
        if (m_pObserver)
            m_pObserver->OnTechChartPage(strTag.Mid(strTag.Find(':') + 1), page);
    } else if (page.Find("Market Summary") >= 0) {
        if (m_pObserver)
            m_pObserver->OnSummaryPage(page);
        m_bSummaryPending = FALSE;
    } else {
        if (m_pObserver)
            m_pObserver->OnQuotePage(strTag);
        // Only the first symbol of a batch is looked for before the page is split into rows.
        if (const int plus = strTag.Find('+'); plus >= 0) {
            if (page.Find(DropDollar(strTag.Left(plus))) >= 0)
                SplitQuoteTag(strTag, page);
        } else if (page.Find(DropDollar(strTag)) >= 0) {
            ParseQuotePage(strTag, page);
        }
    }
    return 0;
}

void CQuoteFeed::OnEmptyReply(const CReplyNote& note)
{
    if (!note.m_strFailure.IsEmpty())
        ++m_nFailed;
    if (m_pObserver)
        m_pObserver->OnEmptyReply(note);
}

void CQuoteFeed::SplitQuoteTag(const CString& tag, const CString& page)
{
    StampNow();
    // One view for all symbols' rows, passed by reference to each row read.
    std::string_view work = page;
    int start = 0;
    for (;;) {
        // Tag "A++B" yields "A", then an empty symbol that is skipped, then "B".
        const int plus = tag.Find('+', start);
        const CString symbol = plus < 0 ? tag.Mid(start) : tag.Mid(start, plus - start);
        // An empty symbol (a blank row's) would match at the front and take the next
        // row's values; it has no row of its own.
        if (!symbol.IsEmpty())
            ParseQuoteRow(symbol, work);
        if (plus < 0)
            break;
        start = plus + 1;
    }
}

void CQuoteFeed::ParseQuoteRow(const CString& symbol, std::string_view& page)
{
    CQuoteFields fields;
    if (ReadQuoteRow(symbol, page, fields))
        ApplyStamped(symbol, fields);
}

void CQuoteFeed::ParseQuotePage(const CString& tag, const CString& page)
{
    StampNow();
    ApplyStamped(tag, ReadQuotePage(page));
}

CStkTicker* CQuoteFeed::ApplyQuote(const CString& symbol, const CString& last, const CString& change,
                                   const CString& high, const CString& low, const CString& volume)
{
    StampNow();
    return ApplyStamped(symbol, CQuoteFields { last, change, high, low, volume });
}

void CQuoteFeed::StampNow()
{
    // The text is rebuilt only when the second changes; rows applied within one second share it.
    if (const std::time_t now = CurrentTime(); now != m_stampTime) {
        m_strStamp = CtimeText(now);
        m_stampTime = now;
    }
}

CStkTicker* CQuoteFeed::ApplyStamped(const CString& symbol, const CQuoteFields& quote)
{
    // Only this thread adds or removes tickers, so the one found stays while it is stored.
    CStkTicker* ticker = m_pDoc->FindTicker(symbol);
    if (!ticker)
        return nullptr;
    ApplyQuoteTo(*m_pDoc, *ticker, quote, m_strStamp, m_nImageBase);
    return ticker;
}

void ApplyQuoteTo(CTavrinDoc& doc, CStkTicker& ticker, const CQuoteFields& quote, const CString& stamp, int imageBase)
{
    {
        CSingleLock lock(doc.m_mutex);
        // Format 1 stores fractions as decimal text; volume is always copied as received.
        if (doc.m_nPriceFormat == 1) {
            ticker.m_strLast = doc.FractionToDecimal(quote.m_strLast);
            ticker.m_strChange = doc.FractionToDecimal(quote.m_strChange);
            ticker.m_strHigh = doc.FractionToDecimal(quote.m_strHigh);
            ticker.m_strLow = doc.FractionToDecimal(quote.m_strLow);
        } else {
            ticker.m_strLast = quote.m_strLast;
            ticker.m_strChange = quote.m_strChange;
            ticker.m_strHigh = quote.m_strHigh;
            ticker.m_strLow = quote.m_strLow;
        }
        ticker.m_strVolume = quote.m_strVolume;
        ticker.m_strLastUpdated = stamp;
        const CString& change = quote.m_strChange;
        // A change of "+1/8" gives imageBase + 2, "-1/4" gives + 1, and "0" gives + 0; '+' is
        // tested first.
        ticker.m_lvItem.iImage = imageBase + (change.Find('+') >= 0 ? 2 : change.Find('-') >= 0 ? 1 : 0);
        // Re-armed whenever a target exists, since AlertTick may have disarmed it at its last
        // test.
        if (!ticker.m_strHighTarget.IsEmpty() || !ticker.m_strLowTarget.IsEmpty())
            ticker.m_bAlert = TRUE;
    }
    // A reached target sets the alert lamp image in place of the change icon set above.
    if (doc.m_nAlertType != 0 && ticker.m_bAlert)
        CheckAlert(&ticker, imageBase);
    doc.TickerChanged(ticker, ETickerChange::Quote);
}
