#pragma once
// A live quote source on 127.0.0.1 at a free port, for the tests and the benchmark:
// it answers Yahoo's cookie, crumb, chart and screener paths and Finnhub's quote
// path with recorded answers in each source's documented shape (fixtures/), or
// with bars made for the request, and with the bad days a test queues: any status
// and body, a Retry-After, a body cut off half way, a slow answer. It checks the
// session as the site does (the cookie with the crumb) and Finnhub's key, and
// records every request it gets.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SFakeAnswer {
    int m_nStatus = 200;
    std::string m_strBody;
    std::string m_strContentType = "application/json;charset=utf-8";
    std::string m_strRetryAfter; // a Retry-After header, when not empty
    bool m_bCutHalf = false;     // announce the whole length, send half, drop the connection
    int m_nDelayMs = 0;          // wait this long before answering
};

// Daily bars of a symbol, from which the chart endpoint answers any range.
struct SFakeSeries {
    std::string m_strSymbol;
    std::string m_strName;
    std::string m_strExchange = "NYQ";
    std::string m_strType = "EQUITY";
    struct SDay {
        int m_nDay = 0; // days since 1970-01-01
        double m_dOpen = 0, m_dHigh = 0, m_dLow = 0, m_dClose = 0;
        long long m_nVolume = 0;
    };
    std::vector<SDay> m_days; // in date order
};
// count trading days ending with the last weekday on or before today, prices
// wandering around base.
SFakeSeries MakeSeries(const std::string& symbol, const std::string& name, double base, int count);

// The text of a fixture file.
std::string Fixture(const std::string& name);

class CFakeUpstream {
public:
    CFakeUpstream();
    ~CFakeUpstream();
    CFakeUpstream(const CFakeUpstream&) = delete;
    CFakeUpstream& operator=(const CFakeUpstream&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_nPort); }

    // The chart endpoint's 5-day answer for a symbol.
    void SetChart(const std::string& symbol, std::string body);
    // Bars the chart endpoint answers from for any range (replaces a 5-day answer).
    void SetSeries(SFakeSeries series);
    void SetScreener(const std::string& id, std::string body);
    void SetFinnhubKey(std::string key);
    void SetFinnhubQuote(const std::string& symbol, std::string body);
    // Answers given in turn, before the usual one, to requests for key: a chart
    // symbol, "cookie", "getcrumb", "screener:ID" or "finnhub:SYMBOL".
    void Push(const std::string& key, SFakeAnswer answer);
    // The crumb given so far stops being valid (the site's "Invalid Crumb").
    void RotateCrumb();
    // Ends every delayed answer at once.
    void ReleaseDelays();

    struct SSeen {
        std::string m_strPath;
        std::string m_strTarget;
        std::string m_strUserAgent;
        std::string m_strCookie;
        std::string m_strToken; // X-Finnhub-Token
        std::chrono::steady_clock::time_point m_at;
    };
    std::vector<SSeen> Seen() const;
    // Requests whose path begins with prefix.
    std::size_t Count(const std::string& prefix) const;

private:
    void Handle(const httplib::Request& request, httplib::Response& response);
    bool Scripted(const std::string& key, httplib::Response& response);
    void Answer(const SFakeAnswer& answer, httplib::Response& response);
    std::string ChartOf(const SFakeSeries& series, const httplib::Request& request) const;

    httplib::Server m_server;
    std::thread m_thread;
    int m_nPort = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_bReleased = false;
    std::map<std::string, std::string> m_charts;
    std::map<std::string, SFakeSeries> m_series;
    std::map<std::string, std::string> m_screeners;
    std::map<std::string, std::string> m_finnhub;
    std::string m_strFinnhubKey;
    std::map<std::string, std::deque<SFakeAnswer>> m_scripts;
    int m_nCrumb = 1;
    int m_nCookie = 0;
    std::vector<SSeen> m_seen;
};
