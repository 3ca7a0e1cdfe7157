// refresh: fetch the portfolio's quotes through the same worker pool and reply path
// as the desktop program, print them, optionally test the price alerts over the fresh
// quotes, and optionally save the file.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "cli/AlertReport.h"
#include "cli/Commands.h"
#include "cli/MessageLog.h"
#include "cli/TextTable.h"
#include "platform/StatusText.h"
#include "quotes/QuoteFeed.h"
#include "quotes/ServerAddress.h"
#include "quotes/StdReplyReceiver.h"

namespace {

const char kRefreshUsage[] =
    "tavrin-cli refresh FILE [--save] [--alerts] [--decimals] [--timeout SECONDS] [--server ENTRY=ADDRESS]...";

void PrintStatus(const CString& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

// Sends status texts to standard error while alive.
class CStatusToStderr {
public:
    CStatusToStderr() : m_status(SetStatusTextSink(PrintStatus)), m_update(SetUpdateTextSink(PrintStatus)) {}
    ~CStatusToStderr()
    {
        SetStatusTextSink(std::move(m_status));
        SetUpdateTextSink(std::move(m_update));
    }
    CStatusToStderr(const CStatusToStderr&) = delete;
    CStatusToStderr& operator=(const CStatusToStderr&) = delete;

private:
    StatusTextSink m_status;
    StatusTextSink m_update;
};

// Holds the command line's server overrides for the command's run.
class CRunOverrides {
public:
    ~CRunOverrides() { ClearRunOverrides(); }
};

} // namespace

int RunRefreshCommand(const CommandArgs& args)
{
    std::string path;
    bool save = false;
    bool alerts = false;
    bool decimals = false;
    double timeoutSeconds = 0; // 0: wait until every request is answered
    CRunOverrides overrides;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--save") {
            save = true;
        } else if (arg == "--alerts") {
            alerts = true;
        } else if (arg == "--decimals") {
            decimals = true;
        } else if (arg == "--timeout") {
            if (++i == args.size())
                return UsageError("--timeout needs a number of seconds", kRefreshUsage);
            char* end = nullptr;
            timeoutSeconds = std::strtod(args[i].c_str(), &end);
            if (end == args[i].c_str() || *end || !(timeoutSeconds > 0) || timeoutSeconds > 1e9)
                return UsageError("--timeout needs a positive number of seconds, not " + args[i], kRefreshUsage);
        } else if (arg == "--server") {
            if (++i == args.size())
                return UsageError("--server needs ENTRY=ADDRESS", kRefreshUsage);
            const size_t equals = args[i].find('=');
            if (equals == std::string::npos || !SetRunOverride(args[i].substr(0, equals), args[i].substr(equals + 1)))
                return UsageError("--server needs ENTRY=ADDRESS with ENTRY one of Server0 to Server4, "
                                  "FundChartHost, TechChartHost; not " + args[i],
                                  kRefreshUsage);
        } else if (!arg.empty() && arg[0] == '-') {
            return UsageError("unknown option " + arg, kRefreshUsage);
        } else if (path.empty()) {
            path = arg;
        } else {
            return UsageError("more than one file given", kRefreshUsage);
        }
    }
    if (path.empty())
        return UsageError("no file given", kRefreshUsage);

    CMessageLog messages;
    CStatusToStderr status;
    CTavrinDoc doc;
    if (!doc.OnOpenDocument(path.c_str()))
        return kExitFailed;
    // The price format is not stored: "View Decimals" holds for this run only.
    doc.m_nPriceFormat = decimals ? 1 : 0;

    int unanswered = 0;
    if (!doc.m_arrTickers.empty()) {
        auto receiver = std::make_shared<CStdReplyReceiver>();
        CQuoteFeed feed(&doc, receiver);
        feed.CreateWorkers();
        feed.BuildQuoteRequests();
        const auto answered = [&feed] { return feed.m_nOutstanding == 0; };
        if (timeoutSeconds > 0)
            receiver->RunUntil(answered, std::chrono::milliseconds(static_cast<long long>(timeoutSeconds * 1000)));
        else
            receiver->RunUntil(answered);
        unanswered = feed.m_nOutstanding;
        feed.Shutdown();
    }

    std::fputs(QuoteTable(doc).c_str(), stdout);
    const std::vector<CReachedBand> reached = alerts ? ReachedBands(doc) : std::vector<CReachedBand>();
    if (!reached.empty())
        std::printf("\nPrice alerts\n%s", ReachedBandTable(reached).c_str());
    std::fflush(stdout);
    if (unanswered > 0)
        std::fprintf(stderr, "tavrin-cli: %d of the requests were not answered within %g seconds\n", unanswered,
                     timeoutSeconds);
    const bool saved = !save || doc.OnSaveDocument(path.c_str());
    // A reached band wins over a failure, so that a script never misses an alert; the
    // failure is on standard error all the same.
    if (!reached.empty())
        return kExitAlert;
    return saved && unanswered == 0 ? kExitOk : kExitFailed;
}
