#pragma once
// One queued fetch: built on the user-interface thread, taken and deleted by a worker.

#include <cstdint>

#include "platform/CString.h"

class CRequest {
public:
    CString m_strURL;                // "http://" (or "https://") + host + path and query
    CString m_strTag;                // what the request is for
    CString m_strAltURL;             // a chart image's fallback URL; empty otherwise
    std::uint64_t m_nGeneration = 0; // the queue's generation when it was queued
};
