#pragma once
// The commands of tavrin-cli. Each takes the words after its name and returns the
// exit status: 0 done, 1 a file could not be opened or written, a fetch failed, the
// command was refused (an unknown symbol, a sell of more shares than held) or (for
// summary) no summary page was read, 2 a usage error.

#include <string>
#include <vector>

using CommandArgs = std::vector<std::string>;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int RunShowCommand(const CommandArgs& args);
int RunNewCommand(const CommandArgs& args);
int RunResaveCommand(const CommandArgs& args);
int RunRefreshCommand(const CommandArgs& args);
int RunSummaryCommand(const CommandArgs& args);
int RunChartsCommand(const CommandArgs& args);
int RunTradesCommand(const CommandArgs& args);
int RunTradeCommand(const CommandArgs& args);

// Prints "tavrin-cli: <text>" and the command's usage line to standard error; returns 2.
int UsageError(const std::string& text, const char* usage);
