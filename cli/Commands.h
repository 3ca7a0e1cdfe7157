#pragma once
// The commands of tavrin-cli. Each takes the words after its name and returns the
// exit status: 0 done, 1 a file could not be opened or written, a fetch failed, the
// command was refused (an unknown symbol, a sell of more shares than held) or (for
// summary) no summary page was read, 2 a usage error, 3 a price alert's band is reached
// (alerts, refresh --alerts).

#include <string>
#include <vector>

using CommandArgs = std::vector<std::string>;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitAlert = 3;

class CTavrinDoc;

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

// Opens a portfolio that a command reads or rewrites. False, after saying why, when the
// file cannot be opened or read, or holds a document version this program cannot read
// (its portfolio would be empty, and must not be saved over it).
bool OpenPortfolio(CTavrinDoc& doc, const std::string& path);

// Prints "tavrin-cli: <text>" and the command's usage line to standard error; returns 2.
int UsageError(const std::string& text, const char* usage);

// Reads the words of a command that takes one file and a switch: path and on are
// filled; returns 0, or the status of the usage error it printed.
int ReadFileAndSwitch(const CommandArgs& args, const char* usage, const char* name, std::string& path, bool& on);
