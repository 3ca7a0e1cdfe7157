// export: a portfolio in the stable export format, for other programs. Nothing is
// fetched and nothing is saved.

#include <cstdio>

#include "cli/CliCommand.h"
#include "cli/ExportFormat.h"
#include "cli/MessageLog.h"
#include "cli/PortfolioRunner.h"

int RunExportCommand(const CCliCall& call)
{
    std::string path;
    if (const int status = call.OnlyFile(path))
        return status;
    if (call.line.Has("--json") && call.line.Has("--csv"))
        return call.UsageError("--json and --csv cannot be given together");
    const bool csv = call.line.Has("--csv");
    if (call.line.Has("--trades") && !csv)
        return call.UsageError("--trades goes with --csv (the JSON form holds the trades of each ticker)");

    CMessageLog log;
    CTavrinDoc doc;
    if (const int status = CPortfolioRunner(call, path).Read(doc))
        return status;
    const std::string out = !csv ? ExportJson(doc) : call.line.Has("--trades") ? ExportTradesCsv(doc) : ExportCsv(doc);
    // Output that does not reach its file fails the command in main, as for every command.
    std::fputs(out.c_str(), stdout);
    return kExitOk;
}
