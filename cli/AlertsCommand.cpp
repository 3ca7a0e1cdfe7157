// alerts: which tickers' price bands the stored quotes reach, without the network, so
// a portfolio can be watched from a script.

#include <cstdio>

#include "cli/AlertReport.h"
#include "cli/CliCommand.h"
#include "cli/MessageLog.h"
#include "cli/PortfolioRunner.h"

int RunAlertsCommand(const CCliCall& call)
{
    std::string path;
    if (const int status = call.OnlyFile(path))
        return status;
    const bool json = call.line.Has("--json");

    CTavrinDoc doc;
    CMessageLog log;
    if (const int status = CPortfolioRunner(call, path).Read(doc))
        return status;
    const std::vector<CReachedBand> reached = ReachedBands(doc);
    if (json)
        std::printf("%s\n", ReachedBandJson(reached).c_str());
    else if (!reached.empty())
        std::fputs(ReachedBandTable(reached).c_str(), stdout);
    return reached.empty() ? kExitOk : kExitAlert;
}
