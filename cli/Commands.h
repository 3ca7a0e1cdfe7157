#pragma once
// The commands of tavrin-cli. Each takes the words after its name and returns the
// exit status: 0 done, 1 a file could not be opened, read whole or written, a fetch
// failed, the command was refused (an unknown symbol, a sell of more shares than held,
// new over a file that exists) or (for summary) no summary page was read, 2 a usage
// error, 3 a price alert's band is reached (alerts, refresh --alerts). A command opens
// and saves a portfolio through CPortfolioRunner only.

#include <string>
#include <vector>

using CommandArgs = std::vector<std::string>;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitAlert = 3;

int RunShowCommand(const CommandArgs& args);
int RunNewCommand(const CommandArgs& args);
int RunResaveCommand(const CommandArgs& args);
int RunRefreshCommand(const CommandArgs& args);
int RunSummaryCommand(const CommandArgs& args);
int RunChartsCommand(const CommandArgs& args);
int RunTradesCommand(const CommandArgs& args);
int RunTradeCommand(const CommandArgs& args);
int RunAlertsCommand(const CommandArgs& args);
int RunAlertCommand(const CommandArgs& args);
int RunOptionsCommand(const CommandArgs& args);
int RunWatchCommand(const CommandArgs& args);

// What `options --help` adds to the usage: each NAME with its page and control.
void PrintOptionsHelp();

// Prints "tavrin-cli: <text>" and the command's usage line to standard error; returns 2.
int UsageError(const std::string& text, const char* usage);

// Reads the words of a command that takes one file and a switch: path and on are
// filled; returns 0, or the status of the usage error it printed.
int ReadFileAndSwitch(const CommandArgs& args, const char* usage, const char* name, std::string& path, bool& on);
