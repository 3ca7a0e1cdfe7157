#pragma once
// The HTTP client of one worker thread, on one libcurl handle kept for the worker's
// whole life. Pages (quotes, summaries, technical chart pages) are fetched as a POST
// with an empty body and no caching; chart images by URL. "https://" URLs go over TLS
// with libcurl's certificate checks. The answer's HTTP status is kept for the caller
// (a chart image with an error status is not saved); for a page it is not examined:
// any non-empty body is the answer. Progress goes to the status bar's message pane; a
// network failure is reported through the report function (a message box) with
// libcurl's text for it, and makes the operation fail.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/CString.h"
#include "platform/Types.h"

// Time-outs and size bounds of a fetch. Fields, so tests can shorten them.
struct CAccessLimits {
    std::uint32_t m_nConnectTimeout = 120000;   // ms to establish the connection
    std::uint32_t m_nSendTimeout = 60000;       // ms without progress while sending
    std::uint32_t m_nReceiveTimeout = 60000;    // ms without progress while receiving
    std::int64_t m_nMaxPageBytes = 64ll << 20;  // a longer page fails the fetch
    std::int64_t m_nMaxImageBytes = 32ll << 20; // a longer image fails the fetch
};

constexpr std::uint32_t AFX_INET_SERVICE_HTTP = 3;

class CIAccess {
public:
    using ErrorReporter = std::function<void(const CString& text)>;

    CIAccess();
    ~CIAccess();
    CIAccess(const CIAccess&) = delete;
    CIAccess& operator=(const CIAccess&) = delete;

    // Opens the session (the libcurl handle) unless one is open. proxy: "host" or
    // "host:port"; empty means the environment's proxy, never for loopback addresses.
    BOOL OpenSession(const CString& proxy);
    // Stores URL, tag (normalised) and the requester's id and splits the URL; TRUE only
    // for a well-formed http or https URL.
    BOOL PrepareRequest(const CString& url, const CString& tag, int id);
    // Nothing to open ahead with libcurl; FALSE without a session. Shows the opening
    // text for a page.
    BOOL OpenConnection();
    // Fetches the page (or the image, for a tag holding "CHART") into the buffer.
    BOOL ReadPage();
    // Fetches a chart image by URL into the buffer.
    BOOL ReadImage();
    BOOL CloseConnection();
    BOOL CloseSession();

    const std::uint8_t* GetBuffer() const { return m_pBuffer.get(); }
    int GetByteCount() const { return m_nBytes; }
    // The HTTP status of the last answer received (200, 404 ...); 0 when none came.
    long GetStatusCode() const { return m_nStatusCode; }
    void FreeBuffer();

    // The page text of the last page fetch, as received (NUL-terminated buffer).
    CString GetPageText() const;
    // Why the last operation that returned FALSE failed (empty after a success).
    const CString& LastError() const { return m_strLastError; }

    // Cancels any transfer in flight, now and from then on (program end). Any thread.
    void Cancel() { m_bCancel.store(true); }
    // Where failures are reported; by default AfxMessageBox.
    void SetErrorReporter(ErrorReporter reporter) { m_report = std::move(reporter); }
    // Time-outs and bounds; the time-outs take effect when the session opens.
    void SetLimits(const CAccessLimits& limits);

    std::uint32_t m_nReceiveTimeout = 60000;
    std::uint32_t m_nSendTimeout = 60000;
    std::uint32_t m_nConnectTimeout = 120000;
    CString m_strURL;
    CString m_strTag;
    CString m_strProxy;
    std::unique_ptr<std::uint8_t[]> m_pBuffer;
    std::uint16_t m_nPort = 0;
    CString m_strObject;
    CString m_strServer;
    std::uint32_t m_dwServiceType = 0;
    void* m_pSession = nullptr; // the libcurl easy handle
    int m_nRequesterId = 0;
    int m_nBytes = 0;
    std::int64_t m_nMaxPageBytes = 64ll << 20;
    std::int64_t m_nMaxImageBytes = 32ll << 20;

private:
    struct CTransfer;
    BOOL Perform(CTransfer& transfer, bool post);
    void Report(const CString& text);

    CString m_strLastError;
    long m_nStatusCode = 0;    // HTTP status of the last answer
    int m_nPageLength = 0;     // text length of the last page in the buffer
    bool m_bConnected = false; // between OpenConnection and CloseConnection of a page
    std::atomic<bool> m_bCancel { false };
    ErrorReporter m_report;
};
