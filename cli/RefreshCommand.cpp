// refresh: fetch the portfolio's quotes through the same worker pool and reply path
// as the desktop program, print them, optionally test the price alerts over the fresh
// quotes, and optionally save the file.

#include <cstdio>

#include "cli/AlertReport.h"
#include "cli/Commands.h"
#include "cli/FeedRun.h"
#include "cli/FreshQuotes.h"
#include "cli/MessageLog.h"
#include "cli/PortfolioRunner.h"
#include "cli/TextTable.h"

namespace {

const char kRefreshUsage[] =
    "tavrin-cli refresh FILE [--save] [--alerts] [--decimals] [--timeout SECONDS] [--server ENTRY=ADDRESS]...";

} // namespace

int RunRefreshCommand(const CommandArgs& args)
{
    std::string path;
    bool save = false;
    bool alerts = false;
    bool decimals = false;
    CFetchOptions fetch;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string error;
        switch (fetch.Parse(args, i, error)) {
        case CFetchOptions::Taken: continue;
        case CFetchOptions::Bad: return UsageError(error, kRefreshUsage);
        case CFetchOptions::NotMine: break;
        }
        if (arg == "--save") {
            save = true;
        } else if (arg == "--alerts") {
            alerts = true;
        } else if (arg == "--decimals") {
            decimals = true;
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
    const CPortfolioRunner runner(path);
    CTavrinDoc doc;
    if (const int status = runner.Read(doc))
        return status;
    // The price format is not stored: "View Decimals" holds for this run only.
    doc.m_nPriceFormat = decimals ? 1 : 0;

    // The file is not locked while the quotes are on their way: another program may
    // change it meanwhile, and the quotes are applied to what it holds then.
    CFreshQuotes fresh;
    int unanswered = 0;
    int failed = 0;
    if (!doc.m_arrTickers.empty()) {
        CFeedRun run(doc, &fresh);
        run.Feed().BuildQuoteRequests();
        unanswered = run.Finish(fetch.m_timeoutSeconds);
        failed = run.Feed().m_nFailed;
    }
    // A failed fetch is answered too (without a page); it still fails the command.
    if (failed > 0)
        std::fprintf(stderr, "tavrin-cli: %d of the requests failed\n", failed);
    fresh.ReportStale(doc);

    std::fputs(QuoteTable(doc).c_str(), stdout);
    // Only a quote of this run can reach a band: an old one was reported when it came.
    const std::vector<CReachedBand> reached = alerts
        ? ReachedBands(doc, [&fresh](const CStkTicker& ticker) { return fresh.IsFresh(&ticker); })
        : std::vector<CReachedBand>();
    if (!reached.empty())
        std::printf("\nPrice alerts\n%s", ReachedBandTable(reached).c_str());
    std::fflush(stdout);
    bool saved = true;
    if (save) {
        CTavrinDoc current;
        saved = runner.Change(current, [&fresh](CTavrinDoc& opened) {
            fresh.ApplyTo(opened);
            return kExitOk;
        }) == kExitOk;
    }
    // A reached band wins over a failure, so that a script never misses an alert; the
    // failure is on standard error all the same.
    if (!reached.empty())
        return kExitAlert;
    return saved && unanswered == 0 && failed == 0 ? kExitOk : kExitFailed;
}
