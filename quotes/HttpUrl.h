#pragma once
// http URLs as the retrieval code builds them: "http://" + host[:port] + path and query,
// or "https://" for a server reached over TLS.

#include <cstdint>

#include "platform/CString.h"

struct CHttpUrlParts {
    CString m_strServer;        // host, without the port
    CString m_strObject;        // path and query; "/" when the URL has none
    std::uint16_t m_nPort = 80; // 443 when an https URL names none
    bool m_bSecure = false;     // https
};

// Splits an http or https URL; false for anything else (another scheme, no host, a bad
// port).
bool SplitHttpUrl(const CString& url, CHttpUrlParts& parts);

// The URL as sent: bytes that a URL cannot carry (control bytes and blank, bytes from
// 0x7F up, and " < > \ ^ ` { | }) are percent-encoded; every other byte, '%' '+' '&'
// '=' included, goes as it is. Tags and file names keep the raw text.
CString PercentEncodeUrl(const CString& url);
