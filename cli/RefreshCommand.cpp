// refresh: fetch the portfolio's quotes through the same worker pool and reply path
// as the desktop program, print them, and optionally save the file.

#include <cstdio>

#include "cli/Commands.h"
#include "cli/FeedRun.h"
#include "cli/MessageLog.h"
#include "cli/TextTable.h"

namespace {

const char kRefreshUsage[] = "tavrin-cli refresh FILE [--save] [--timeout SECONDS] [--server ENTRY=ADDRESS]...";

} // namespace

int RunRefreshCommand(const CommandArgs& args)
{
    std::string path;
    bool save = false;
    CFetchOptions fetch;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const CFetchOptions::EResult read = fetch.Read(args, i, kRefreshUsage);
        if (read == CFetchOptions::kBad)
            return kExitUsage;
        if (read == CFetchOptions::kRead)
            continue;
        if (arg == "--save") {
            save = true;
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

    int unanswered = 0;
    if (!doc.m_arrTickers.empty()) {
        CCommandFeed feed(&doc);
        feed.Feed().BuildQuoteRequests();
        unanswered = feed.Run(fetch.m_dTimeoutSeconds);
    }

    std::fputs(QuoteTable(doc).c_str(), stdout);
    std::fflush(stdout);
    if (unanswered > 0)
        std::fprintf(stderr, "tavrin-cli: %d of the requests were not answered within %g seconds\n", unanswered,
                     fetch.m_dTimeoutSeconds);
    if (save && !doc.OnSaveDocument(path.c_str()))
        return kExitFailed;
    return unanswered > 0 ? kExitFailed : kExitOk;
}
