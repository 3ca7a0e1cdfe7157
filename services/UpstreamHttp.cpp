/*
 * Performs blocking GET requests with libcurl, on one easy handle per CUpstreamHttp object. The
 * constructor sets the options that hold for every request, and Get adds the address and headers
 * for one request. Get then runs the transfer with an STransfer that the three callbacks share,
 * and turns the result into an SUpstreamAnswer. OnBody enforces the size bound, OnHeader captures
 * Retry-After and OnProgress ends the transfer when the stop flag is set. ReadRetryAfter turns the
 * captured header into a wait.
 */
#include "services/UpstreamHttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <mutex>

const char* const kBrowserUserAgent =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36";

namespace {

// Lives on Get's stack for one transfer; the callbacks reach it through the WRITEDATA, HEADERDATA
// and XFERINFODATA pointers, so it must outlive curl_easy_perform.
struct STransfer {
    std::string* m_pBody = nullptr;
    std::size_t m_nMaxBody = 0;
    bool m_bTooLarge = false;
    std::string m_strRetryAfter;
    const std::atomic<bool>* m_pStopping = nullptr;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<STransfer*>(user);
    const std::size_t bytes = size * count;
    // A body may reach the bound exactly but not exceed it. Returning fewer bytes than given makes
    // libcurl end the transfer with a write error, and m_bTooLarge lets Get report the size
    // instead.
    if (transfer->m_pBody->size() + bytes > transfer->m_nMaxBody) {
        transfer->m_bTooLarge = true;
        return 0;
    }
    transfer->m_pBody->append(data, bytes);
    return bytes;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<STransfer*>(user);
    const std::size_t bytes = size * count;
    constexpr std::string_view kName = "retry-after:";
    // The line must be longer than the name so a value follows it. The name is matched
    // case-insensitively against the lower-case pattern, and the trimming removes the line ending
    // libcurl passes along.
    if (bytes > kName.size()) {
        bool match = true;
        for (std::size_t i = 0; i < kName.size() && match; ++i)
            match = std::tolower(static_cast<unsigned char>(data[i])) == kName[i];
        if (match) {
            std::string value(data + kName.size(), bytes - kName.size());
            while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
                value.pop_back();
            while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front())))
                value.erase(0, 1);
            transfer->m_strRetryAfter = value;
        }
    }
    // Returning the full count lets the transfer go on.
    return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero return ends the transfer with CURLE_ABORTED_BY_CALLBACK, which Get reports as
    // "stopping".
    return static_cast<STransfer*>(user)->m_pStopping->load() ? 1 : 0;
}

// Retry-After: a number of seconds, or an HTTP date.
std::optional<std::chrono::seconds> ReadRetryAfter(const std::string& value)
{
    if (value.empty())
        return std::nullopt;
    // Digits only mean a number of seconds. More than 9 digits are capped at 999,999,999 so stol
    // stays in range, and the queue caps the wait further, at an hour.
    if (std::all_of(value.begin(), value.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        if (value.size() > 9)
            return std::chrono::seconds(999999999);
        return std::chrono::seconds(std::stol(value));
    }
    // curl_getdate gives -1 for a date it cannot read; a date already past gives a wait of 0.
    const std::time_t when = curl_getdate(value.c_str(), nullptr);
    if (when < 0)
        return std::nullopt;
    const std::time_t now = std::time(nullptr);
    return std::chrono::seconds(when > now ? when - now : 0);
}

} // namespace

CUpstreamHttp::CUpstreamHttp(SSettings settings, const std::atomic<bool>& stopping, std::function<bool()> beforeRequest)
    : m_settings(settings)
    , m_stopping(stopping)
    , m_beforeRequest(std::move(beforeRequest))
{
    static std::once_flag global;
    // libcurl's global setup runs once per process, before the first easy handle, whichever thread
    // builds the first object.
    std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_curl = curl_easy_init();
    CURL* curl = static_cast<CURL*>(m_curl);
    // A failed init leaves m_curl null, and Get then answers with an error without a request.
    if (!curl)
        return;
    // Keeps libcurl from using signals for its time-outs, which a program with several threads
    // needs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed, so a 3xx status reaches the caller as the answer itself.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kBrowserUserAgent);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, ""); // every encoding libcurl can decode
    // The environment's proxy serves the source, never a loopback address (a local
    // relay, or a test's fake source); its own no_proxy list still holds.
    std::string noProxy = "localhost,127.0.0.1,::1";
    // The first non-empty of the two variables is appended, lower case first; the loopback
    // addresses stay in the list either way.
    for (const char* name : { "no_proxy", "NO_PROXY" }) {
        if (const char* value = std::getenv(name); value && *value) {
            noProxy += ",";
            noProxy += value;
            break;
        }
    }
    curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, ""); // cookies in memory, for this session
    // The same value bounds the connection phase and the whole request.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_settings.m_timeout.count()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_settings.m_timeout.count()));
    // Progress callbacks must be on for OnProgress to run during a transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
}

CUpstreamHttp::~CUpstreamHttp()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

void CUpstreamHttp::ForgetCookies()
{
    if (m_curl)
        curl_easy_setopt(static_cast<CURL*>(m_curl), CURLOPT_COOKIELIST, "ALL");
}

SUpstreamAnswer CUpstreamHttp::Get(const std::string& url, const std::vector<std::string>& headers)
{
    SUpstreamAnswer answer;
    CURL* curl = static_cast<CURL*>(m_curl);
    if (!curl) {
        answer.m_strError = "libcurl could not be started";
        return answer;
    }
    // The pacing hook runs before any transfer; false means the program stops, and no request is
    // made.
    if (m_beforeRequest && !m_beforeRequest()) {
        answer.m_strError = "stopping";
        return answer;
    }
    STransfer transfer;
    transfer.m_pBody = &answer.m_strBody;
    transfer.m_nMaxBody = m_settings.m_nMaxBody;
    transfer.m_pStopping = &m_stopping;
    // The two fixed headers come first, then the caller's.
    curl_slist* list = curl_slist_append(nullptr, "Accept: */*");
    list = curl_slist_append(list, "Accept-Language: en-US,en;q=0.9");
    for (const std::string& header : headers)
        list = curl_slist_append(list, header.c_str());
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode code = curl_easy_perform(curl);
    // Unset before the list is freed, because the handle keeps the pointer for later requests.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(list);
    // A whole answer counts as answered whatever its status, so a 429 or a 500 arrives with its
    // body and Retry-After.
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        answer.m_bAnswered = true;
        answer.m_nStatus = static_cast<int>(status);
        answer.m_retryAfter = ReadRetryAfter(transfer.m_strRetryAfter);
        return answer;
    }
    // Checked first because OnBody's refusal shows up as a write error. With the default bound of
    // 32 << 20 bytes, shifting by 20 reports "32 MiB".
    if (transfer.m_bTooLarge)
        answer.m_strError = "the answer is larger than " + std::to_string(m_settings.m_nMaxBody >> 20) + " MiB";
    else if (code == CURLE_ABORTED_BY_CALLBACK)
        answer.m_strError = "stopping";
    else
        answer.m_strError = error[0] ? std::string(error) : std::string(curl_easy_strerror(code));
    // A failed transfer keeps no partial body.
    answer.m_strBody.clear();
    return answer;
}

// Example: "BRK B" becomes "BRK%20B" and "^DJI" becomes "%5EDJI".
std::string UrlEncode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
