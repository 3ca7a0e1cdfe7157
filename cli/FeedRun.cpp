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

CFetchOptions::EResult CFetchOptions::Read(const CommandArgs& args, size_t& i, const char* usage)
{
    const std::string& arg = args[i];
    if (arg == "--timeout") {
        if (++i == args.size()) {
            UsageError("--timeout needs a number of seconds", usage);
            return kBad;
        }
        char* end = nullptr;
        m_dTimeoutSeconds = std::strtod(args[i].c_str(), &end);
        if (end == args[i].c_str() || *end || !(m_dTimeoutSeconds > 0) || m_dTimeoutSeconds > 1e9) {
            UsageError("--timeout needs a positive number of seconds, not " + args[i], usage);
            return kBad;
        }
        return kRead;
    }
    if (arg == "--server") {
        if (++i == args.size()) {
            UsageError("--server needs ENTRY=ADDRESS", usage);
            return kBad;
        }
        const size_t equals = args[i].find('=');
        if (equals == std::string::npos || !SetRunOverride(args[i].substr(0, equals), args[i].substr(equals + 1))) {
            UsageError("--server needs ENTRY=ADDRESS with ENTRY one of Server0 to Server4, "
                       "FundChartHost, TechChartHost; not " + args[i],
                       usage);
            return kBad;
        }
        return kRead;
    }
    return kNotFetchOption;
}

CStatusToStderr::CStatusToStderr() : m_status(SetStatusTextSink(PrintStatus)), m_update(SetUpdateTextSink(PrintStatus))
{
}

CStatusToStderr::~CStatusToStderr()
{
    SetStatusTextSink(std::move(m_status));
    SetUpdateTextSink(std::move(m_update));
}

CCommandFeed::CCommandFeed(CTavrinDoc* doc, CQuoteFeedObserver* observer)
    : m_pReceiver(std::make_shared<CStdReplyReceiver>()), m_feed(doc, m_pReceiver, observer)
{
    m_feed.CreateWorkers();
}

int CCommandFeed::Run(double timeoutSeconds)
{
    const auto answered = [this] { return m_feed.m_nOutstanding == 0; };
    if (timeoutSeconds > 0)
        m_pReceiver->RunUntil(answered, std::chrono::milliseconds(static_cast<long long>(timeoutSeconds * 1000)));
    else
        m_pReceiver->RunUntil(answered);
    const int unanswered = m_feed.m_nOutstanding;
    m_feed.Shutdown();
    return unanswered;
}
