// charts: fetch price, comparison or technical charts into the chart folder through
// the same chart commands, worker pool and reply path as the desktop program, and
// print the path of every file written.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "charts/ChartCommands.h"
#include "charts/SaveTechChartPage.h"
#include "cli/CliCommand.h"
#include "cli/FeedRun.h"
#include "cli/MessageLog.h"
#include "cli/PortfolioRunner.h"
#include "document/TavrinDoc.h"
#include "platform/Utf8.h"

namespace {

// Where the feed's replies end up: written files on standard output, failures on
// standard error. Price charts are written by the workers; technical chart pages here.
class CChartsReport : public CQuoteFeedObserver {
public:
    explicit CChartsReport(CTavrinDoc& doc)
        : m_doc(doc)
    {
    }

    void OnTechChartPage(const CString& symbol, const CString& page) override
    {
        const CTechPageResult result =
            SaveTechChartPage(m_doc, symbol, page, [this](const CString& text) { return m_doc.FindTypedTicker(text); });
        switch (result.m_outcome) {
        case CTechPageResult::Written: Written(result.m_strFile); break;
        case CTechPageResult::WriteFailed: Failed(result.m_strFailure); break;
        case CTechPageResult::NoChart:
            Failed(FormatString("TECH GRAPH:%s: the technical chart server's page does not name %s; nothing was "
                                "written",
                                symbol.c_str(), symbol.c_str()));
            break;
        }
    }

    void OnEmptyReply(const CReplyNote& note) override
    {
        // The feed counts these failures itself.
        if (!note.m_strChartFile.IsEmpty())
            Written(note.m_strChartFile);
        if (!note.m_strFailure.IsEmpty())
            std::fprintf(stderr, "tavrin-cli: %s: %s\n", TerminalUtf8(note.m_strTag).c_str(),
                         TerminalLines(note.m_strFailure).c_str());
    }

    int m_nFailed = 0; // technical chart pages not written

private:
    static void Written(const CString& path)
    {
        std::printf("%s\n", path.c_str());
        std::fflush(stdout);
    }
    void Failed(const CString& text)
    {
        ++m_nFailed;
        std::fprintf(stderr, "tavrin-cli: %s\n", TerminalLines(text).c_str());
    }

    CTavrinDoc& m_doc;
};

} // namespace

int RunChartsCommand(const CCliCall& call)
{
    const std::vector<std::string>& words = call.line.m_words;
    const bool compare = call.line.Has("--compare");
    const bool technical = call.line.Has("--technical");
    const std::string* dir = call.line.Value("--dir");
    CFetchOptions fetch;
    if (const int status = fetch.Read(call))
        return status;
    if (words.empty())
        return call.UsageError("no file given");
    const std::string& path = words[0];
    const std::vector<std::string> symbols(words.begin() + 1, words.end());
    if (compare && technical)
        return call.UsageError("--compare and --technical cannot be combined");

    CMessageLog messages;
    CTavrinDoc doc;
    if (const int status = CPortfolioRunner(call, path).Read(doc))
        return status;

    // The symbols stand for the rows selected, in the order given; a row is selected once.
    CTickerSelection selection;
    for (const std::string& symbol : symbols) {
        CStkTicker* ticker = doc.FindTypedTicker(symbol.c_str());
        if (!ticker)
            return call.UsageError(symbol + " is not in the portfolio " + path);
        if (std::find(selection.begin(), selection.end(), ticker) == selection.end())
            selection.push_back(ticker);
    }
    if (compare && selection.size() < 2)
        return call.UsageError("--compare needs at least two symbols of the portfolio");
    if (dir) {
        CSingleLock lock(doc.m_mutex);
        doc.m_strChartDir = *dir;
    }

    CChartsReport report(doc);
    CFeedRun run(doc, &report);
    CChartCommands charts(doc, run.Feed());
    int queued = 0;
    if (selection.empty())
        queued = technical ? charts.GetAllTechCharts() : charts.RefreshGraphs();
    else if (compare)
        queued = charts.CompareCharts(selection);
    else if (technical)
        queued = charts.GetSelectedTechCharts(selection);
    else
        queued = charts.GetChart(selection);
    if (queued == 0)
        std::fprintf(stderr, "tavrin-cli: no chart to fetch (index rows other than COMPX, INX and INDU have no price "
                             "chart; a record without an indicator has no technical chart)\n");

    const int unanswered = run.Finish(fetch.m_timeoutSeconds);
    return unanswered > 0 || run.Feed().m_nFailed > 0 || report.m_nFailed > 0 ? kExitFailed : kExitOk;
}
