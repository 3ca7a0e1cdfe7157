#pragma once
// What `watch` does when the quotes of a refresh reach price bands: it names the
// tickers (for the bell the caller rings) and runs the --on-alert command once for each,
// through /bin/sh -c, with the ticker's values in its environment only:
// TAVRIN_SYMBOL, TAVRIN_PRICE (the last price as received), TAVRIN_BAND ("high" or
// "low") and TAVRIN_TARGET. A symbol or a price never becomes part of a command line.
// The command runs on its own while the watch goes on; its input is /dev/null.

#include <sys/types.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "cli/AlertReport.h"

class CWatchAlerts {
public:
    // command: the --on-alert text, empty for none. quiet: the command's output is
    // dropped (the board owns the terminal); otherwise it goes to standard error.
    CWatchAlerts(std::string command, bool quiet);
    CWatchAlerts(const CWatchAlerts&) = delete;
    CWatchAlerts& operator=(const CWatchAlerts&) = delete;

    // A quote for the ticker arrived in the refresh under way.
    void NoteQuoted(const CStkTicker* ticker) { m_quoted.insert(ticker); }
    // The refresh has ended: the armed tickers whose band its quotes reach, in portfolio
    // order; the command is run for each. The next refresh starts afresh.
    std::vector<CReachedBand> OnRefreshEnd(const CTavrinDoc& doc);
    // Collects the commands that have ended.
    void Reap();
    // Waits for every command still running: a watch that ends by itself lets its
    // commands finish before the one reading its output sees it end.
    void WaitForCommands();
    // Why the command could not be started the last time, or empty; cleared by reading.
    std::string TakeError();

private:
    void Run(const CReachedBand& reached);

    std::string m_strCommand;
    bool m_bQuiet;
    std::unordered_set<const CStkTicker*> m_quoted;
    std::vector<pid_t> m_running;
    std::string m_strError;
};
