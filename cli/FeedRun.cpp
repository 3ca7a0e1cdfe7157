/*
 * Gives the commands that fetch quotes their options, status output and a run of the quote feed.
 * CFetchOptions reads --timeout and --server; the server overrides last until its destructor
 * clears them. CStatusToStderr swaps the status and update text sinks to PrintStatus and puts the
 * previous sinks back when it goes. CFeedRun builds the feed on its reply receiver, starts the
 * workers, and Finish pumps replies until the outstanding count reaches zero or the time runs out,
 * then shuts the feed down. Callers construct a CFeedRun, issue requests through Feed(), and call
 * Finish last.
 */
#include "cli/FeedRun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/Utf8.h"
#include "quotes/ServerAddress.h"

namespace {

void PrintStatus(const CString& text)
{
    // Status texts name the symbols of the file, which must not drive the terminal.
    std::fprintf(stderr, "%s\n", TerminalLines(text).c_str());
}

} // namespace

CFetchOptions::~CFetchOptions()
{
    ClearRunOverrides();
}

int CFetchOptions::Read(const CCliCall& call)
{
    if (const std::string* timeout = call.line.Value(kTimeoutOption.name)) {
        char* end = nullptr;
        m_timeoutSeconds = std::strtod(timeout->c_str(), &end);
        // Zero, negative values and NaN all fail !(x > 0), and a nonempty *end rejects trailing
        // text. For example, "2.5" gives 2.5 but "5s" is refused.
        if (end == timeout->c_str() || *end || !(m_timeoutSeconds > 0) || m_timeoutSeconds > 1e9)
            return call.UsageError("--timeout needs a positive number of seconds, not " + *timeout);
    }
    for (const std::string& server : call.line.Values(kServerOption.name)) {
        // The split is at the first '=', so an address may itself contain '='. SetRunOverride
        // decides which entry names are accepted.
        const size_t equals = server.find('=');
        if (equals == std::string::npos || !SetRunOverride(server.substr(0, equals), server.substr(equals + 1)))
            return call.UsageError("--server needs ENTRY=ADDRESS with ENTRY one of Server0 to Server4, FundChartHost, "
                                   "TechChartHost; not " +
                                   server);
    }
    return kExitOk;
}

// The setters return the sinks they replace, and the destructor moves those back.
CStatusToStderr::CStatusToStderr()
    : m_status(SetStatusTextSink(PrintStatus))
    , m_update(SetUpdateTextSink(PrintStatus))
{
}

CStatusToStderr::~CStatusToStderr()
{
    SetStatusTextSink(std::move(m_status));
    SetUpdateTextSink(std::move(m_update));
}

CFeedRun::CFeedRun(CTavrinDoc& doc, CQuoteFeedObserver* observer, bool statusToStderr)
    : m_feed(&doc, m_receiver, observer)
{
    if (statusToStderr)
        m_status.emplace();
    m_feed.CreateWorkers();
}

int CFeedRun::Finish(double timeoutSeconds)
{
    const auto answered = [this] { return m_feed.m_nOutstanding == 0; };
    if (timeoutSeconds > 0)
        m_receiver->RunUntil(answered, std::chrono::milliseconds(static_cast<long long>(timeoutSeconds * 1000)));
    else
        m_receiver->RunUntil(answered);
    // The count is taken before Shutdown ends the workers.
    const int unanswered = m_feed.m_nOutstanding;
    m_feed.Shutdown();
    if (unanswered > 0)
        std::fprintf(stderr, "tavrin-cli: %d of the requests were not answered within %g seconds\n", unanswered,
                     timeoutSeconds);
    return unanswered;
}
