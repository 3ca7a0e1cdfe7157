#include "quotes/IAccess.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/MessageBox.h"
#include "platform/StatusText.h"
#include "quotes/HttpUrl.h"
#include "quotes/RequestTag.h"

namespace {
constexpr const char* kUserAgent = "MOZILLA/2.0";
constexpr size_t kPagePiece = 1023;  // a page is read in pieces of this size
constexpr size_t kImagePiece = 4095; // an image in pieces of at most this size

CURL* Handle(void* session)
{
    return static_cast<CURL*>(session);
}

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Loopback addresses never go through the environment's proxy.
std::string NoProxyList()
{
    std::string list;
    for (const char* name : { "no_proxy", "NO_PROXY" }) {
        if (const char* value = std::getenv(name); value && *value) {
            list = value;
            break;
        }
    }
    if (list == "*")
        return list;
    if (!list.empty())
        list += ',';
    return list + "localhost,127.0.0.1,::1";
}
}

// What one fetch collects. libcurl hands over data in chunks of its own sizes; they
// are cut into fixed pieces, so the page text and the progress texts do not depend on
// how the network delivered the bytes.
struct CIAccess::CTransfer {
    CIAccess* access = nullptr;
    bool image = false;
    size_t piece = kPagePiece;
    std::int64_t maxBytes = 0;
    std::int64_t received = 0;
    bool tooLarge = false;
    std::string pending; // the piece being filled
    std::string data;    // page text (cut at each piece's first NUL) or image bytes

    void Emit(const char* bytes, size_t count)
    {
        if (image) {
            data.append(bytes, count);
            access->m_nBytes += static_cast<int>(count);
            SetStatusText("%s: Received %d bytes", access->m_strTag.c_str(), access->m_nBytes);
            return;
        }
        const void* nul = std::memchr(bytes, '\0', count);
        data.append(bytes, nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : count);
        access->m_nBytes += static_cast<int>(count);
        SetStatusText("%s: Received %d bytes", access->m_strTag.c_str(), static_cast<int>(data.size()));
    }

    bool Take(const char* bytes, size_t count)
    {
        received += static_cast<std::int64_t>(count);
        if (received > maxBytes) {
            tooLarge = true;
            return false;
        }
        while (count > 0) {
            const size_t take = std::min(count, piece - pending.size());
            if (pending.empty() && take == piece) {
                Emit(bytes, take);
            } else {
                pending.append(bytes, take);
                if (pending.size() == piece) {
                    Emit(pending.data(), pending.size());
                    pending.clear();
                }
            }
            bytes += take;
            count -= take;
        }
        return true;
    }

    void Finish()
    {
        if (!pending.empty())
            Emit(pending.data(), pending.size());
        pending.clear();
    }

    static size_t OnData(char* bytes, size_t size, size_t count, void* self)
    {
        const size_t total = size * count;
        return static_cast<CTransfer*>(self)->Take(bytes, total) ? total : 0;
    }

    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<CTransfer*>(self)->access->m_bCancel.load() ? 1 : 0;
    }
};

CIAccess::CIAccess() = default;

CIAccess::~CIAccess()
{
    CloseConnection();
    CloseSession();
}

void CIAccess::SetLimits(const CAccessLimits& limits)
{
    m_nConnectTimeout = limits.m_nConnectTimeout;
    m_nSendTimeout = limits.m_nSendTimeout;
    m_nReceiveTimeout = limits.m_nReceiveTimeout;
    m_nMaxPageBytes = limits.m_nMaxPageBytes;
    m_nMaxImageBytes = limits.m_nMaxImageBytes;
}

BOOL CIAccess::OpenSession(const CString& proxy)
{
    if (m_pSession)
        return TRUE;
    GlobalInit();
    CURL* curl = curl_easy_init();
    if (!curl)
        return FALSE;
    m_pSession = curl;
    m_strProxy = proxy;

    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    if (!proxy.IsEmpty()) {
        curl_easy_setopt(curl, CURLOPT_PROXY, ("http://" + proxy).c_str());
        if (proxy.Find(':') < 0)
            curl_easy_setopt(curl, CURLOPT_PROXYPORT, 80L);
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
    } else {
        curl_easy_setopt(curl, CURLOPT_NOPROXY, NoProxyList().c_str());
    }
    // Send and receive time-outs become a low-speed limit: less than a byte a second
    // for that long fails the transfer. There is no limit on a whole transfer.
    const std::uint32_t idleMs = std::max(m_nSendTimeout, m_nReceiveTimeout);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                     static_cast<long>(std::max<std::uint32_t>(1, (idleMs + 999) / 1000)));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_nConnectTimeout));
    // https servers are checked against the system's certificate authorities (libcurl's
    // default). A user whose server has a certificate of a private authority names that
    // authority's certificates the way the curl program takes them: CURL_CA_BUNDLE.
    if (const char* bundle = std::getenv("CURL_CA_BUNDLE"); bundle && *bundle)
        curl_easy_setopt(curl, CURLOPT_CAINFO, bundle);
    return TRUE;
}

BOOL CIAccess::PrepareRequest(const CString& url, const CString& tag, int id)
{
    m_strURL = url;
    m_strTag = NormalizeTag(tag, url);
    m_nRequesterId = id;
    m_strLastError.Empty();
    CHttpUrlParts parts;
    if (!SplitHttpUrl(url, parts)) {
        m_dwServiceType = 0;
        m_strLastError = "Not an http or https address: " + url;
        return FALSE;
    }
    m_dwServiceType = AFX_INET_SERVICE_HTTP;
    m_strServer = parts.m_strServer;
    m_strObject = parts.m_strObject;
    m_nPort = parts.m_nPort;
    return TRUE;
}

BOOL CIAccess::OpenConnection()
{
    if (!m_pSession) {
        m_strLastError = "No internet session is open.";
        return FALSE;
    }
    if (m_strTag.Find("CHART") >= 0)
        return TRUE;
    SetStatusText("%s: Opening a connection ...", m_strTag.c_str());
    // libcurl connects as part of the transfer (to the port the URL names); a failure
    // to connect is reported by ReadPage.
    m_bConnected = true;
    return TRUE;
}

BOOL CIAccess::ReadPage()
{
    if (m_strTag.Find("CHART") >= 0)
        return ReadImage();
    if (!m_bConnected)
        return FALSE;
    // Without a proxy of its own there is none to name.
    if (m_strProxy.IsEmpty())
        SetStatusText("%s: Waiting for response.", m_strTag.c_str());
    else
        SetStatusText("%s: Waiting for response. Using proxy %s", m_strTag.c_str(), m_strProxy.c_str());
    FreeBuffer();

    CTransfer transfer;
    transfer.piece = kPagePiece;
    transfer.maxBytes = m_nMaxPageBytes;
    if (!Perform(transfer, true))
        return FALSE;
    if (transfer.data.empty()) {
        m_strLastError = "The answer from " + m_strServer + " was empty.";
        return FALSE; // an empty page is a failed fetch, without a message
    }

    m_pBuffer = std::make_unique<std::uint8_t[]>(transfer.data.size() + 1);
    std::memcpy(m_pBuffer.get(), transfer.data.data(), transfer.data.size());
    m_pBuffer[transfer.data.size()] = 0;
    m_nPageLength = static_cast<int>(transfer.data.size());
    return TRUE;
}

BOOL CIAccess::ReadImage()
{
    if (!m_pSession)
        return FALSE;
    FreeBuffer();
    CTransfer transfer;
    transfer.image = true;
    transfer.piece = kImagePiece;
    transfer.maxBytes = m_nMaxImageBytes;
    if (!Perform(transfer, false))
        return FALSE;
    m_pBuffer = std::make_unique<std::uint8_t[]>(transfer.data.size() + 1);
    std::memcpy(m_pBuffer.get(), transfer.data.data(), transfer.data.size());
    m_pBuffer[transfer.data.size()] = 0;
    m_nBytes = static_cast<int>(transfer.data.size());
    m_nPageLength = 0;
    return TRUE;
}

BOOL CIAccess::Perform(CTransfer& transfer, bool post)
{
    CURL* curl = Handle(m_pSession);
    transfer.access = this;
    m_nBytes = 0;
    m_nStatusCode = 0;

    char error[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    if (post) {
        // A POST whose query travels in the URL, with an empty body, asking every
        // cache on the way for a fresh answer.
        headers = curl_slist_append(headers, "Cache-Control: no-cache");
        headers = curl_slist_append(headers, "Pragma: no-cache");
        headers = curl_slist_append(headers, "Content-Type:");
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_URL, PercentEncodeUrl(m_strURL).c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CTransfer::OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CTransfer::OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    SetStatusText("%s: Receiving data...", m_strTag.c_str());
    const CURLcode result = m_bCancel.load() ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(curl);
    if (result == CURLE_OK) {
        transfer.Finish();
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &m_nStatusCode);
    }

    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
    curl_slist_free_all(headers);

    if (result == CURLE_OK)
        return TRUE;
    m_nBytes = 0;
    if (m_bCancel.load()) {
        m_strLastError = "The transfer was cancelled.";
        return FALSE; // the program is ending: nobody to tell
    }
    CString text;
    if (transfer.tooLarge)
        text.Format("The answer from %s is larger than %lld bytes.", m_strServer.c_str(),
                    static_cast<long long>(transfer.maxBytes));
    else
        text = *error ? CString(error) : CString(curl_easy_strerror(result));
    m_strLastError = text;
    Report(text);
    return FALSE;
}

void CIAccess::Report(const CString& text)
{
    if (m_report)
        m_report(text);
    else
        AfxMessageBox(text, MB_OK);
}

BOOL CIAccess::CloseConnection()
{
    if (m_bConnected) {
        SetStatusText("%s: Closing a connection.", m_strTag.c_str());
        m_bConnected = false;
    }
    return TRUE;
}

BOOL CIAccess::CloseSession()
{
    if (m_pSession) {
        curl_easy_cleanup(Handle(m_pSession));
        m_pSession = nullptr;
    }
    return TRUE;
}

void CIAccess::FreeBuffer()
{
    m_pBuffer.reset();
    m_nBytes = 0;
    m_nPageLength = 0;
}

CString CIAccess::GetPageText() const
{
    return m_pBuffer ? CString(reinterpret_cast<const char*>(m_pBuffer.get()), m_nPageLength) : CString();
}
