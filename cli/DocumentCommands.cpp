// show, new and resave: the commands that open and write portfolio files.

#include <cstdio>

#include "cli/Commands.h"
#include "cli/DocumentJson.h"
#include "cli/MessageLog.h"
#include "cli/PortfolioRunner.h"
#include "cli/TextTable.h"
#include "platform/Utf8.h"

namespace {

const char kShowUsage[] = "tavrin-cli show FILE [--json]";
const char kNewUsage[] = "tavrin-cli new FILE [--force] [SYMBOL...]";
const char kResaveUsage[] = "tavrin-cli resave IN OUT";

const char* YesNo(BOOL value)
{
    return value ? "yes" : "no";
}

std::string Describe(const CTavrinDoc& doc)
{
    static const char* const kModes[] = { "off", "on all days", "during market hours only" };
    const char* mode = doc.m_nUpdateMode >= 0 && doc.m_nUpdateMode <= 2 ? kModes[doc.m_nUpdateMode] : "unknown";
    CString proxy = doc.m_strProxyHost.IsEmpty() ? CString("none") : doc.m_strProxyHost;
    if (!doc.m_strProxyPort.IsEmpty())
        proxy += ":" + doc.m_strProxyPort;
    // Stored texts as the tables show them: never raw control characters.
    const auto shown = [](const CString& stored) { return TerminalUtf8(stored.str()); };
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
        shown(doc.m_strAlertWave).c_str(), shown(doc.m_strChartDuration).c_str(), shown(doc.m_strChartUnit).c_str(),
        shown(doc.m_strChartDir).c_str());
    return text.str();
}

std::string PortfolioTable(const CTavrinDoc& doc)
{
    CTextTable table({ "Symbol", "Kind", "Last", "Change", "Volume", "High", "Low", "Last updated", "Alert band",
        "Trades" });
    for (const auto& ticker : doc.m_arrTickers) {
        const char* kind = ticker->m_bIndex ? "index" : ticker->m_bMutualFund ? "fund" : "stock";
        std::string band;
        if (!ticker->m_strLowTarget.IsEmpty() || !ticker->m_strHighTarget.IsEmpty())
            band = ticker->m_strLowTarget.str() + " - " + ticker->m_strHighTarget.str();
        table.AddRow({ ticker->m_strSymbol.str(), kind, ticker->m_strLast.str(), ticker->m_strChange.str(),
            ticker->m_strVolume.str(), ticker->m_strHigh.str(), ticker->m_strLow.str(),
            ticker->m_strLastUpdated.str(), band, std::to_string(ticker->m_arrTrades.size()) });
    }
    return table.Render();
}

} // namespace

int UsageError(const std::string& text, const char* usage)
{
    std::fprintf(stderr, "tavrin-cli: %s\nusage: %s\n", text.c_str(), usage);
    return kExitUsage;
}

int ReadFileAndSwitch(const CommandArgs& args, const char* usage, const char* name, std::string& path, bool& on)
{
    for (const std::string& arg : args) {
        if (arg == name)
            on = true;
        else if (!arg.empty() && arg[0] == '-')
            return UsageError("unknown option " + arg, usage);
        else if (path.empty())
            path = arg;
        else
            return UsageError("more than one file given", usage);
    }
    return path.empty() ? UsageError("no file given", usage) : kExitOk;
}

int RunShowCommand(const CommandArgs& args)
{
    std::string path;
    bool json = false;
    if (const int status = ReadFileAndSwitch(args, kShowUsage, "--json", path, json))
        return status;

    CTavrinDoc doc;
    CMessageLog log;
    bool opened = false;
    const int status = CPortfolioRunner(path).Read(doc, &opened);
    // The JSON form tells what the open met even when the file could not be read whole.
    if (json)
        WriteDocumentJson(stdout, doc, opened, log.Messages());
    else if (status == kExitOk)
        std::printf("Portfolio %s: %zu ticker%s\n%s\n%s", path.c_str(), doc.m_arrTickers.size(),
            doc.m_arrTickers.size() == 1 ? "" : "s", Describe(doc).c_str(), PortfolioTable(doc).c_str());
    return status;
}

int RunNewCommand(const CommandArgs& args)
{
    if (args.empty())
        return UsageError("no file given", kNewUsage);
    if (args[0].empty() || args[0][0] == '-')
        return UsageError("the first word must be the file to write", kNewUsage);

    CTavrinDoc doc;
    CMessageLog log;
    bool force = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--force") {
            force = true;
            continue;
        }
        if (args[i].empty())
            return UsageError("an empty symbol", kNewUsage);
        auto ticker = doc.MakeTypedTicker(args[i].c_str());
        if (doc.FindTicker(ticker->m_strSymbol)) {
            std::fprintf(stderr, "tavrin-cli: %s is listed already; added once\n", ticker->m_strSymbol.c_str());
            continue;
        }
        doc.AddTicker(std::move(ticker));
    }
    // A portfolio that exists already holds trades and alerts: only --force replaces it.
    const auto mode = force ? CPortfolioRunner::EWrite::Replace : CPortfolioRunner::EWrite::NewFile;
    return CPortfolioRunner(args[0]).Write(doc, mode, [](CTavrinDoc&) { return kExitOk; });
}

int RunResaveCommand(const CommandArgs& args)
{
    if (args.size() != 2)
        return UsageError("resave takes an input and an output file", kResaveUsage);
    CTavrinDoc doc;
    CMessageLog log;
    // IN is read under OUT's lock, so that resaving a file onto itself is one change.
    return CPortfolioRunner(args[1]).Write(doc, CPortfolioRunner::EWrite::Replace,
        [&args](CTavrinDoc& read) { return CPortfolioRunner(args[0]).Read(read); });
}
