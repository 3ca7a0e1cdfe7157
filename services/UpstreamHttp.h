#pragma once
// GET requests to a live source over HTTP or HTTPS (libcurl): certificates
// checked, the environment's proxy settings honoured, cookies kept between
// requests (a source's session), a browser's User-Agent, a time-out on each
// request, a bound on the size of an answer, and a prompt end when the program
// stops. One object serves one thread.

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct SUpstreamAnswer {
    bool m_bAnswered = false; // an HTTP answer arrived whole
    int m_nStatus = 0;
    std::string m_strBody;
    std::optional<std::chrono::seconds> m_retryAfter; // the answer's Retry-After
    std::string m_strError;                           // why no whole answer arrived
};

class CUpstreamHttp {
public:
    struct SSettings {
        std::chrono::milliseconds m_timeout { 10000 }; // for the whole of one request
        std::size_t m_nMaxBody = 32u << 20;
    };
    // stopping ends a transfer in progress; beforeRequest runs before each request
    // (the pacing) and returns false when the program stops.
    CUpstreamHttp(SSettings settings, const std::atomic<bool>& stopping, std::function<bool()> beforeRequest);
    ~CUpstreamHttp();
    CUpstreamHttp(const CUpstreamHttp&) = delete;
    CUpstreamHttp& operator=(const CUpstreamHttp&) = delete;

    // headers: extra request headers ("Name: value"); they are never logged.
    SUpstreamAnswer Get(const std::string& url, const std::vector<std::string>& headers = {});
    // Drops every cookie of the session.
    void ForgetCookies();

private:
    SSettings m_settings;
    const std::atomic<bool>& m_stopping;
    std::function<bool()> m_beforeRequest;
    void* m_curl = nullptr;
};

// A current desktop browser's User-Agent; the public sources refuse programs' own.
extern const char* const kBrowserUserAgent;

// "%XX" for every byte but letters, digits and - . _ ~ (a query value or a path part).
std::string UrlEncode(std::string_view text);
