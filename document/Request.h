#pragma once
// One queued fetch: built on the user-interface thread, taken and deleted by a worker.

#include "platform/CString.h"

class CRequest {
public:
    CString m_strURL;    // "http://" (or "https://") + host + path and query
    CString m_strTag;    // what the request is for
    CString m_strAltURL; // a chart image's fallback URL; empty otherwise
};
