/*
 * Runs one HTTP server per role, each on its own thread and bound to the base port plus the role's
 * index, and turns every request into a page through the shared CPageService. Start binds every
 * server before starting any loop. Stop halts the loops, joins their threads, then shuts the
 * servers down. Answer draws one fault per request and may reset the connection, send an empty
 * body or send half a body. Each log line is built whole and written under one mutex.
 */
#include "services/Services.h"

#include "services/ConnectionServer.h"

#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <sstream>

const char* RoleName(ERole role)
{
    switch (role) {
    case ERole::Summary: return "market summary";
    case ERole::Quote: return "quotes and index charts";
    case ERole::StockChart: return "stock charts";
    case ERole::SecondStockChart: return "second stock charts";
    case ERole::Unused: return "unused";
    case ERole::FundChart: return "fund charts";
    case ERole::TechChart: return "technical charts";
    }
    return "";
}

namespace {

// A request target as it may appear in a log line: control and non-ASCII bytes escaped.
std::string Printable(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    const std::size_t limit = 2000;
    // At most 2000 bytes are copied. Quotes and backslashes are escaped too, so the quoted target
    // in a log line cannot end early.
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > limit)
        out += "...(" + std::to_string(text.size()) + " bytes)";
    return out;
}

bool IsWildcard(const std::string& host)
{
    return host == "0.0.0.0" || host == "::" || host.empty();
}

} // namespace

CServices::CServices(SServerConfig config, std::shared_ptr<const CPageService> pages, std::ostream& log)
    : m_config(std::move(config))
    , m_pages(std::move(pages))
    , m_log(log)
    , m_faults(m_config.m_faults)
{
}

CServices::~CServices()
{
    Stop();
}

bool CServices::Start(std::string& error)
{
    // A client that goes away while it is answered must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    for (int r = 0; r < kRoleCount; ++r) {
        const auto role = static_cast<ERole>(r);
        // No server is made for the unused role, so its entries in m_servers and m_threads stay
        // empty and Stop passes over them.
        if (role == ERole::Unused)
            continue;
        auto server = std::make_unique<CConnectionServer>(m_config.m_limits);
        const auto handler = [this, role](const httplib::Request& req, httplib::Response& res) {
            Answer(role, req, res);
        };
        // The accept loop wakes at this interval to see a stop that raced with its start.
        server->set_idle_interval(std::chrono::milliseconds(100));
        server->Get(".*", handler);
        server->Post(".*", handler);
        server->set_logger([this](const httplib::Request& req, const httplib::Response& res) { Log(req, res); });
        server->SetTimeoutLogger([this](const std::string& addr, int port) { LogTimeout(addr, port); });
        // A base port of 0 binds every role to any free port. The port actually bound is returned
        // and kept in m_ports.
        const int port = server->Bind(m_config.m_strHost, m_config.m_nBasePort == 0 ? 0 : m_config.m_nBasePort + r);
        if (port <= 0) {
            error = "cannot listen on " + m_config.m_strHost + " port " +
                    (m_config.m_nBasePort == 0 ? std::string("(any)") : std::to_string(m_config.m_nBasePort + r)) +
                    " for " + RoleName(role) + ": " + std::strerror(errno);
            // Stop clears the servers already bound, so a failed Start leaves no server bound and
            // no loop running.
            Stop();
            return false;
        }
        m_ports[static_cast<std::size_t>(r)] = port;
        m_servers[static_cast<std::size_t>(r)] = std::move(server);
    }
    // Loops start only after every bind has succeeded.
    for (int r = 0; r < kRoleCount; ++r)
        if (auto& server = m_servers[static_cast<std::size_t>(r)])
            m_threads[static_cast<std::size_t>(r)] = std::thread([s = server.get()] { s->listen_after_bind(); });
    // A server stopped before its loop runs would not see the stop; wait for every loop.
    for (auto& server : m_servers)
        while (server && !server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void CServices::Stop()
{
    // stop comes before join, because each thread ends only when its listen_after_bind returns.
    // Stop can run twice, after a failed Start and from the destructor, since empty servers and
    // unjoinable threads are skipped.
    for (auto& server : m_servers)
        if (server)
            server->stop();
    for (auto& thread : m_threads)
        if (thread.joinable())
            thread.join();
    for (auto& server : m_servers)
        if (server)
            server->Shutdown();
    for (auto& server : m_servers)
        server.reset();
}

std::string CServices::LinkHost(const httplib::Request& request) const
{
    // Links name the address the server listens on; for a wildcard address, the
    // address the request arrived at.
    if (IsWildcard(m_config.m_strHost) && !request.local_addr.empty())
        return request.local_addr;
    return m_config.m_strHost;
}

void CServices::Answer(ERole role, const httplib::Request& request, httplib::Response& response)
{
    // The fault is drawn before any page work, so a refused request builds no page.
    const EFault fault = m_faults.Next();
    if (fault == EFault::Refuse) {
        // The connection is reset, and the 503 status is set on the response object.
        ResetConnection(request.remote_addr, request.remote_port, request.local_port);
        response.status = 503;
        return;
    }
    SReply reply;
    try {
        // An exception from page building becomes a 500 reply carrying the exception text, instead
        // of leaving Answer.
        reply = m_pages->Handle(request.target, LinkHost(request), PortOf(role));
    } catch (const std::exception& e) {
        reply = ErrorReply(500, std::string("Internal error: ") + e.what());
    }
    response.status = reply.m_nStatus;
    switch (fault) {
    case EFault::EmptyBody: response.set_content("", reply.m_strContentType); break;
    case EFault::CutBody: {
        // The full length is announced, half of the body is sent, then the
        // connection is dropped.
        auto body = std::make_shared<std::string>(std::move(reply.m_strBody));
        response.set_content_provider(body->size(), reply.m_strContentType,
                                      [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          // Example: a 1001-byte body is announced as 1001 bytes,
                                          // but only bytes 0 to 499 are written. Returning false
                                          // ends the transfer short of the announced length.
                                          const std::size_t half = body->size() / 2;
                                          if (offset < half)
                                              sink.write(body->data() + offset, half - offset);
                                          return false;
                                      });
        break;
    }
    case EFault::None:
    case EFault::Refuse: response.set_content(std::move(reply.m_strBody), reply.m_strContentType); break;
    }
}

void CServices::Log(const httplib::Request& request, const httplib::Response& response)
{
    if (m_config.m_bQuiet)
        return;
    // The line is built before the lock is taken, so the lock covers only the write.
    const std::string line = request.remote_addr + ":" + std::to_string(request.remote_port) + " \"" + request.method +
                             " " + Printable(request.target) + "\" " + std::to_string(response.status) + " " +
                             std::to_string(response.body.size()) + "\n";
    std::lock_guard lock(m_logMutex);
    m_log << line << std::flush;
}

void CServices::LogTimeout(const std::string& remoteAddr, int remotePort)
{
    if (m_config.m_bQuiet)
        return;
    // The configured request limit is printed in seconds, so a limit of 2500 ms reads "2.5 s".
    const auto seconds = std::chrono::duration<double>(m_config.m_limits.m_requestTimeout).count();
    std::ostringstream line;
    line << remoteAddr << ":" << remotePort << " \"-\" 408 0 (request not whole after " << seconds << " s)\n";
    std::lock_guard lock(m_logMutex);
    m_log << line.str() << std::flush;
}
