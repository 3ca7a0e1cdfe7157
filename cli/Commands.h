#pragma once
// The commands of tavrin-cli. Each takes the command line its table entry parsed
// (CliCommand.h) and returns the exit status: 0 done, 1 a file could not be opened,
// read whole or written, a fetch failed, the command was refused (an unknown symbol, a
// sell of more shares than held, new over a file that exists) or (for summary) no
// summary page was read, 2 a usage error, 3 a price alert's band is reached (alerts,
// refresh --alerts). A command opens and saves a portfolio through CPortfolioRunner only.

#include <string>
#include <vector>

using CommandArgs = std::vector<std::string>;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitAlert = 3;

struct CCliCall;

int RunShowCommand(const CCliCall& call);
int RunNewCommand(const CCliCall& call);
int RunResaveCommand(const CCliCall& call);
int RunRefreshCommand(const CCliCall& call);
int RunSummaryCommand(const CCliCall& call);
int RunChartsCommand(const CCliCall& call);
int RunTradesCommand(const CCliCall& call);
int RunTradeCommand(const CCliCall& call);
int RunAlertsCommand(const CCliCall& call);
int RunAlertCommand(const CCliCall& call);
int RunOptionsCommand(const CCliCall& call);
int RunAddCommand(const CCliCall& call);
int RunRemoveCommand(const CCliCall& call);
int RunImportCommand(const CCliCall& call);
int RunValueCommand(const CCliCall& call);
int RunExportCommand(const CCliCall& call);
int RunWatchCommand(const CCliCall& call);

// What `options --help` adds to the usage: each NAME with its page and control.
void PrintOptionsHelp();
