#pragma once
// What the document shares with the worker threads: the queue of requests waiting for
// a worker, the lock that guards it (and the portfolio), and the settings a worker
// reads when it takes a request (the proxy and the chart folder). The document and
// every worker hold it, so a worker that outlives a view, a pool or a document never
// touches freed memory and never needs the document itself.

#include <cstdint>
#include <deque>
#include <memory>

#include "document/Request.h"
#include "platform/Lock.h"

struct CRequestQueue {
    CMutex m_mutex;
    std::deque<std::unique_ptr<CRequest>> m_arrRequests;
    // The document's proxy and chart folder settings live here; change them only
    // while holding m_mutex.
    CString m_strProxyHost;
    CString m_strProxyPort;
    CString m_strChartDir;
    // Counts the documents closed: a request queued under an older count belongs to a
    // closed document, and what comes of it is dropped. Guarded by m_mutex.
    std::uint64_t m_nGeneration = 0;

    // Appends a request of the open document; call holding m_mutex.
    void Append(std::unique_ptr<CRequest> request)
    {
        request->m_nGeneration = m_nGeneration;
        m_arrRequests.push_back(std::move(request));
    }
    // Whether a request queued under generation still belongs to the open document.
    bool IsCurrent(std::uint64_t generation)
    {
        CSingleLock lock(m_mutex);
        return generation == m_nGeneration;
    }
};
