#pragma once
// A real HTTP server on 127.0.0.1 at a free port, for the tests of the client, and
// quote pages written by hand. Handlers are registered before Start; what arrives is
// recorded for the tests to inspect.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/CString.h"

struct CSeenRequest {
    std::string method;
    std::string target; // as sent on the request line
    std::string body;
    std::string userAgent;
    std::string contentLength;
    std::string cacheControl;
};

class CTestServer {
public:
    CTestServer()
    {
        // Every keep-alive connection of a worker holds one server thread.
        m_server.new_task_queue = [] { return new httplib::ThreadPool(40); };
        // Stopping waits for idle keep-alive connections; keep that short.
        m_server.set_keep_alive_timeout(1);
    }
    ~CTestServer() { Stop(); }
    CTestServer(const CTestServer&) = delete;
    CTestServer& operator=(const CTestServer&) = delete;

    httplib::Server& Server() { return m_server; }

    // Answers every POST and GET with handler, after recording the request.
    template <class Handler>
    void Answer(Handler handler)
    {
        auto recorded = [this, handler](const httplib::Request& request, httplib::Response& response) {
            Record(request);
            handler(request, response);
        };
        m_server.Post(".*", recorded);
        m_server.Get(".*", recorded);
    }

    void Start()
    {
        m_nPort = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop()
    {
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    int Port() const { return m_nPort; }
    CString Address() const { return "127.0.0.1:" + std::to_string(m_nPort); }

    std::vector<CSeenRequest> Seen() const
    {
        std::lock_guard lock(m_lock);
        return m_seen;
    }
    size_t RequestCount() const
    {
        std::lock_guard lock(m_lock);
        return m_seen.size();
    }
    // Waits until count requests have arrived, at most timeout; true when they have.
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const
    {
        std::unique_lock lock(m_lock);
        return m_arrived.wait_for(lock, timeout, [&] { return m_seen.size() >= count; });
    }

private:
    void Record(const httplib::Request& request)
    {
        CSeenRequest seen { request.method,
                            request.target,
                            request.body,
                            request.get_header_value("User-Agent"),
                            request.get_header_value("Content-Length"),
                            request.get_header_value("Cache-Control") };
        {
            std::lock_guard lock(m_lock);
            m_seen.push_back(std::move(seen));
        }
        m_arrived.notify_all();
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_nPort = 0;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_arrived;
    std::vector<CSeenRequest> m_seen;
};

// A single-symbol quote page for symbol with the given last price.
inline std::string QuotePage(const std::string& symbol, const std::string& last)
{
    return "<HTML><TITLE>" + symbol + "</TITLE><TD>Last updated 10:15</TD><TD>Last " + last +
           "</TD><TD>Change <FONT COLOR=g>+1</FONT></TD><TD>Volume 1,000</TD></HTML>";
}

// The text after the last '=' of a request target: the symbols of a quote request.
inline std::string SymbolsOf(const std::string& target)
{
    const size_t equals = target.rfind('=');
    return equals == std::string::npos ? std::string() : target.substr(equals + 1);
}

// A several-symbol quote page: one row per symbol, each with high 3, low 1, last 2,
// change +1 and volume 7,000.
inline std::string QuoteRowsPage(const std::string& symbols)
{
    std::string page = "<HTML><TABLE>";
    size_t start = 0;
    for (;;) {
        const size_t plus = symbols.find('+', start);
        const std::string symbol = symbols.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        page += "<TR><TD>" + symbol +
                "</TD><TD ALIGN=L>n</TD><TD ALIGN=R>t</TD><TD ALIGN=R>3</TD><TD ALIGN=R>1</TD>"
                "<TD ALIGN=R>2</TD><TD ALIGN=R><FONT COLOR=g>+1</FONT></TD><TD ALIGN=R>7,000</TD></TR>";
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    return page + "</TABLE></HTML>";
}
