// refresh: fetch the portfolio's quotes through the same worker pool and reply path
// as the desktop program, print them, optionally test the price alerts over the fresh
// quotes, and optionally save the file.

#include <cstdio>

#include "cli/AlertReport.h"
#include "cli/CliCommand.h"
#include "cli/ExportFormat.h"
#include "cli/FeedRun.h"
#include "cli/FreshQuotes.h"
#include "cli/MessageLog.h"
#include "cli/PortfolioRunner.h"
#include "cli/TextTable.h"

int RunRefreshCommand(const CCliCall& call)
{
    std::string path;
    if (const int status = call.OnlyFile(path))
        return status;
    const bool save = call.line.Has("--save");
    const bool alerts = call.line.Has("--alerts");
    const bool decimals = call.line.Has("--decimals");
    const bool json = call.line.Has("--json");
    const bool csv = call.line.Has("--csv");
    const bool quiet = call.line.Has("--quiet");
    if (json + csv + quiet > 1)
        return call.UsageError("--json, --csv and --quiet cannot be given together");
    CFetchOptions fetch;
    if (const int status = fetch.Read(call))
        return status;

    CMessageLog messages;
    const CPortfolioRunner runner(call, path);
    CTavrinDoc doc;
    if (const int status = runner.Read(doc))
        return status;
    // The price format is not stored: "View Decimals" holds for this run only.
    doc.m_nPriceFormat = decimals ? 1 : 0;

    // The file is not locked while the quotes are on their way: another program may
    // change it meanwhile, and the quotes are applied to what it holds then.
    CFreshQuotes fresh;
    const CDocumentListening listening(doc, fresh);
    int unanswered = 0;
    int failed = 0;
    if (!doc.m_arrTickers.empty()) {
        // --quiet leaves out the progress texts too; failures are still said.
        CFeedRun run(doc, &fresh, !quiet);
        run.Feed().BuildQuoteRequests();
        unanswered = run.Finish(fetch.m_timeoutSeconds);
        failed = run.Feed().m_nFailed;
    }
    // A failed fetch is answered too (without a page); it still fails the command.
    if (failed > 0)
        std::fprintf(stderr, "tavrin-cli: %d of the requests failed\n", failed);
    fresh.ReportStale(doc);

    if (json)
        std::fputs(ExportJson(doc).c_str(), stdout);
    else if (csv)
        std::fputs(ExportCsv(doc).c_str(), stdout);
    else if (!quiet)
        std::fputs(QuoteTable(doc).c_str(), stdout);
    // Only a quote of this run can reach a band: an old one was reported when it came.
    const std::vector<CReachedBand> reached =
        alerts ? ReachedBands(doc, [&fresh](const CStkTicker& ticker) { return fresh.IsFresh(&ticker); })
               : std::vector<CReachedBand>();
    // The bands reached follow the table; the exported forms and --quiet tell them by
    // the exit status alone.
    if (!reached.empty() && !json && !csv && !quiet)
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
