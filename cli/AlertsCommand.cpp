// alerts: which tickers' price bands the stored quotes reach, without the network, so
// a portfolio can be watched from a script.

#include <cstdio>

#include "cli/AlertReport.h"
#include "cli/Commands.h"
#include "cli/MessageLog.h"
#include "cli/PortfolioRunner.h"

namespace {
const char kAlertsUsage[] = "tavrin-cli alerts FILE [--json]";
}

int RunAlertsCommand(const CommandArgs& args)
{
    std::string path;
    bool json = false;
    if (const int status = ReadFileAndSwitch(args, kAlertsUsage, "--json", path, json))
        return status;

    CTavrinDoc doc;
    CMessageLog log;
    if (const int status = CPortfolioRunner(path).Read(doc))
        return status;
    const std::vector<CReachedBand> reached = ReachedBands(doc);
    if (json)
        std::printf("%s\n", ReachedBandJson(reached).c_str());
    else if (!reached.empty())
        std::fputs(ReachedBandTable(reached).c_str(), stdout);
    return reached.empty() ? kExitOk : kExitAlert;
}
