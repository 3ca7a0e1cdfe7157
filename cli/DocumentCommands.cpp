// show, new and resave: the commands that open and write portfolio files.

#include <array>
#include <cstdio>
#include <string_view>

#include "cli/CliCommand.h"
#include "cli/DocumentJson.h"
#include "cli/MessageLog.h"
#include "cli/PortfolioRunner.h"
#include "cli/TextTable.h"
#include "platform/Utf8.h"

namespace {

const char* YesNo(BOOL value)
{
    return value ? "yes" : "no";
}

std::string Describe(const CTavrinDoc& doc)
{
    // m_nUpdateMode indexes kModes. A value outside 0 to 2 prints "unknown", and the raw number
    // still follows in parentheses.
    static const char* const kModes[] = { "off", "on all days", "during market hours only" };
    const char* mode = doc.m_nUpdateMode >= 0 && doc.m_nUpdateMode <= 2 ? kModes[doc.m_nUpdateMode] : "unknown";
    // An empty host prints "none", but a set port is still appended, giving for example
    // "none:8080".
    CString proxy = doc.m_strProxyHost.IsEmpty() ? CString("none") : doc.m_strProxyHost;
    if (!doc.m_strProxyPort.IsEmpty())
        proxy += ":" + doc.m_strProxyPort;
    // Stored texts as the tables show them: never raw control characters.
    const auto shown = [](const CString& stored) { return TerminalUtf8(stored); };
    CString text;
    text.Format("Updates:      %s (mode %d), every %d ms, market hours %s to %s, skip weekends %s\n"
                "Requests:     %d symbols per request; quote server %s, summary server %s\n"
                "Proxy:        %s%s\n"
                "Editing:      upper-case %s, ask before delete %s, auto save %s\n"
                "Alerts:       type %d, frequency %d, repeat every %d s, wave file \"%s\"\n"
                "Charts:       %s %s, folder \"%s\"\n",
                mode, doc.m_nUpdateMode, doc.m_nUpdateInterval, shown(doc.m_strMarketOpen).c_str(),
                shown(doc.m_strMarketClose).c_str(), YesNo(doc.m_bSkipWeekends), doc.m_nMaxPerRequest,
                shown(doc.m_strServerAddr[1]).c_str(), shown(doc.m_strServerAddr[0]).c_str(), shown(proxy).c_str(),
                doc.m_bUseProxy ? " (in use)" : "", YesNo(doc.m_bUpperCase), YesNo(doc.m_bAskBeforeDelete),
                YesNo(doc.m_bAutoSave), doc.m_nAlertType, doc.m_nAlertFrequency, doc.m_nAlertRepeat,
                shown(doc.m_strAlertWave).c_str(), shown(doc.m_strChartDuration).c_str(),
                shown(doc.m_strChartUnit).c_str(), shown(doc.m_strChartDir).c_str());
    return text.str();
}

// Output is handed to the stream in pieces of about this size.
constexpr std::size_t kChunkBytes = 1 << 16;

// The portfolio's table, laid out in one pass over the tickers and written in a second,
// so that a long portfolio is never held a second time as text.
void WritePortfolioTable(std::FILE* out, const CTavrinDoc& doc)
{
    static constexpr std::string_view kHeadings[] = { "Symbol", "Kind", "Last",         "Change",     "Volume",
                                                      "High",   "Low",  "Last updated", "Alert band", "Trades" };
    std::string band;
    std::string trades;
    // cells returns views into the ticker and into band and trades, which it rewrites on each
    // call. Each row must therefore be measured or appended before cells runs again.
    auto cells = [&](const CStkTicker& ticker) {
        band.clear();
        if (!ticker.m_strLowTarget.IsEmpty() || !ticker.m_strHighTarget.IsEmpty())
            band = ticker.m_strLowTarget.str() + " - " + ticker.m_strHighTarget.str();
        trades = std::to_string(ticker.m_arrTrades.size());
        // A ticker flagged as both index and fund shows as index.
        const char* kind = ticker.m_bIndex ? "index" : ticker.m_bMutualFund ? "fund" : "stock";
        return std::array<std::string_view, std::size(kHeadings)> { ticker.m_strSymbol,
                                                                    kind,
                                                                    ticker.m_strLast,
                                                                    ticker.m_strChange,
                                                                    ticker.m_strVolume,
                                                                    ticker.m_strHigh,
                                                                    ticker.m_strLow,
                                                                    ticker.m_strLastUpdated,
                                                                    band,
                                                                    trades };
    };

    CTableWidths widths;
    // Headings are measured with the rows, so each column is as wide as its widest cell or
    // heading.
    widths.Measure(kHeadings);
    for (const auto& ticker : doc.m_arrTickers)
        widths.Measure(cells(*ticker));

    // Rows gather in chunk and go out once it reaches 64 KiB, so at most about one chunk plus a
    // row is held.
    std::string chunk;
    auto put = [&] {
        std::fwrite(chunk.data(), 1, chunk.size(), out);
        chunk.clear();
    };
    widths.AppendRow(chunk, kHeadings);
    for (const auto& ticker : doc.m_arrTickers) {
        widths.AppendRow(chunk, cells(*ticker));
        if (chunk.size() >= kChunkBytes)
            put();
    }
    // Writes what is left; with no tickers, that is the heading row alone.
    put();
}

} // namespace

int RunShowCommand(const CCliCall& call)
{
    std::string path;
    // OnlyFile returns nonzero after printing the usage error.
    if (const int usage = call.OnlyFile(path))
        return usage;
    const bool json = call.line.Has("--json");

    CTavrinDoc doc;
    CMessageLog log;
    bool opened = false;
    // Read sets opened and returns the status. The JSON branch uses opened even on failure.
    const int status = CPortfolioRunner(call, path).Read(doc, &opened);
    // The JSON form tells what the open met even when the file could not be read whole.
    if (json)
        WriteDocumentJson(stdout, doc, opened, log.Messages());
    else if (status == kExitOk) {
        std::printf("Portfolio %s: %zu ticker%s\n%s\n", path.c_str(), doc.m_arrTickers.size(),
                    doc.m_arrTickers.size() == 1 ? "" : "s", Describe(doc).c_str());
        WritePortfolioTable(stdout, doc); // a failed write is reported once the command returns
    }
    return status;
}

int RunNewCommand(const CCliCall& call)
{
    const std::vector<std::string>& args = call.line.m_words;
    if (args.empty())
        return call.UsageError("no file given");
    // An empty first word names no file, so it is refused before any ticker is made.
    if (args[0].empty())
        return call.UsageError("the first word must be the file to write");

    CTavrinDoc doc;
    CMessageLog log;
    const bool force = call.line.Has("--force");
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i].empty())
            return call.UsageError("an empty symbol");
        // The duplicate check uses the ticker's m_strSymbol, not the word as given.
        auto ticker = doc.MakeTypedTicker(args[i].c_str());
        if (doc.FindTicker(ticker->m_strSymbol)) {
            // A repeated symbol only warns; the command goes on and can still succeed.
            std::fprintf(stderr, "tavrin-cli: %s is listed already; added once\n", ticker->m_strSymbol.c_str());
            continue;
        }
        doc.AddTicker(std::move(ticker));
    }
    // A portfolio that exists already holds trades and alerts: only --force replaces it.
    const auto mode = force ? CPortfolioRunner::EWrite::Replace : CPortfolioRunner::EWrite::NewFile;
    // The callback leaves doc as built above and reports success.
    return CPortfolioRunner(call, args[0]).Write(doc, mode, [](CTavrinDoc&) { return kExitOk; });
}

int RunResaveCommand(const CCliCall& call)
{
    const std::vector<std::string>& args = call.line.m_words;
    // Exactly two words: IN then OUT. args[1] gets the runner that writes.
    if (args.size() != 2)
        return call.UsageError("resave takes an input and an output file");
    CTavrinDoc doc;
    CMessageLog log;
    // IN is read under OUT's lock, so that resaving a file onto itself is one change.
    return CPortfolioRunner(call, args[1]).Write(doc, CPortfolioRunner::EWrite::Replace, [&](CTavrinDoc& read) {
        // Read's status is what the callback hands back to Write.
        return CPortfolioRunner(call, args[0]).Read(read);
    });
}
