#include "cli/FeedRun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "quotes/ServerAddress.h"

namespace {

void PrintStatus(const CString& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace

CFetchOptions::~CFetchOptions()
{
    ClearRunOverrides();
}

CFetchOptions::EParse CFetchOptions::Parse(const CommandArgs& args, size_t& i, std::string& error)
{
    const std::string& arg = args[i];
    if (arg == "--timeout") {
        if (++i == args.size()) {
            error = "--timeout needs a number of seconds";
            return Bad;
        }
        char* end = nullptr;
        m_timeoutSeconds = std::strtod(args[i].c_str(), &end);
        if (end == args[i].c_str() || *end || !(m_timeoutSeconds > 0) || m_timeoutSeconds > 1e9) {
            error = "--timeout needs a positive number of seconds, not " + args[i];
            return Bad;
        }
        return Taken;
    }
    if (arg == "--server") {
        if (++i == args.size()) {
            error = "--server needs ENTRY=ADDRESS";
            return Bad;
        }
        const size_t equals = args[i].find('=');
        if (equals == std::string::npos || !SetRunOverride(args[i].substr(0, equals), args[i].substr(equals + 1))) {
            error = "--server needs ENTRY=ADDRESS with ENTRY one of Server0 to Server4, FundChartHost, "
                    "TechChartHost; not " + args[i];
            return Bad;
        }
        return Taken;
    }
    return NotMine;
}

CStatusToStderr::CStatusToStderr() : m_status(SetStatusTextSink(PrintStatus)), m_update(SetUpdateTextSink(PrintStatus))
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
    const int unanswered = m_feed.m_nOutstanding;
    m_feed.Shutdown();
    if (unanswered > 0)
        std::fprintf(stderr, "tavrin-cli: %d of the requests were not answered within %g seconds\n", unanswered,
                     timeoutSeconds);
    return unanswered;
}
