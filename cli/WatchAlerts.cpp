/*
 * Runs the --on-alert shell command for each price band reached in a refresh and keeps track of
 * the commands it started. OnRefreshEnd finds the reached bands among tickers present in m_quoted,
 * then empties that set. It starts one /bin/sh -c per band, passing symbol, price, band and target
 * in TAVRIN_ variables. Reap collects finished commands without blocking, WaitForCommands waits
 * for all of them, and a start failure is kept until TakeError hands it over.
 */
#include "cli/WatchAlerts.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace {
// The names the command finds its values under; those the watch inherited are replaced.
const char* const kNames[] = { "TAVRIN_SYMBOL=", "TAVRIN_PRICE=", "TAVRIN_BAND=", "TAVRIN_TARGET=" };

// Matching is by prefix, including the '=', so TAVRIN_PRICE=1 is dropped while TAVRIN_PRICES=1 is
// kept.
bool OneOfOurs(const char* entry)
{
    return std::any_of(std::begin(kNames), std::end(kNames),
                       [entry](const char* name) { return std::strncmp(entry, name, std::strlen(name)) == 0; });
}
}

CWatchAlerts::CWatchAlerts(std::string command, bool quiet)
    : m_strCommand(std::move(command))
    , m_bQuiet(quiet)
{
}

std::vector<CReachedBand> CWatchAlerts::OnRefreshEnd(const CTavrinDoc& doc)
{
    std::vector<CReachedBand> reached =
        ReachedBands(doc, [this](const CStkTicker& ticker) { return m_quoted.count(&ticker) != 0; });
    // m_quoted is emptied after each refresh, so a ticker counts only for the refresh in which it
    // was recorded.
    m_quoted.clear();
    // With no command, the reached bands are still returned to the caller.
    if (!m_strCommand.empty())
        for (const CReachedBand& entry : reached)
            Run(entry);
    return reached;
}

void CWatchAlerts::Run(const CReachedBand& reached)
{
    const CStkTicker& ticker = *reached.pTicker;
    const bool high = reached.band == EAlertBand::High;
    std::vector<std::string> values = { ticker.m_strSymbol.str(), ticker.m_strLast.str(), high ? "high" : "low",
                                        (high ? ticker.m_strHighTarget : ticker.m_strLowTarget).str() };
    std::vector<std::string> ours;
    // values are listed in kNames order, so index i pairs each value with its name, such as
    // "TAVRIN_BAND=high".
    for (size_t i = 0; i < values.size(); ++i)
        ours.push_back(kNames[i] + values[i]);
    std::vector<char*> env;
    for (char** entry = environ; *entry; ++entry)
        if (!OneOfOurs(*entry))
            env.push_back(*entry);
    // ours stays alive until posix_spawn has returned, so the pointers into its strings remain
    // valid for the call.
    for (std::string& entry : ours)
        env.push_back(entry.data());
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The command reads /dev/null, so it cannot consume the watch's input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (m_bQuiet) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        // When quiet, standard error is pointed at the /dev/null just opened on standard output,
        // silencing both streams.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    } else {
        // Standard output carries the watch's tables: the command writes beside them.
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    }
    // The whole command string goes to sh -c, so its quoting, pipes and variables are handled by
    // the shell.
    char* argv[] = { const_cast<char*>("sh"), const_cast<char*>("-c"), m_strCommand.data(), nullptr };
    pid_t pid = -1;
    // posix_spawn returns an error number rather than setting errno, which is why failed is passed
    // to strerror.
    const int failed = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        // Only the latest start failure is kept; a later failure replaces an earlier one not yet
        // taken.
        m_strError = std::string("the --on-alert command could not be run: ") + std::strerror(failed);
        return;
    }
    // Started commands are not waited for here; Reap or WaitForCommands collects them later.
    m_running.push_back(pid);
}

void CWatchAlerts::Reap()
{
    m_running.erase(std::remove_if(m_running.begin(), m_running.end(),
                                   [](pid_t pid) {
                                       int status = 0;
                                       const pid_t done = waitpid(pid, &status, WNOHANG);
                                       // A pid is dropped once it has exited, or when waitpid
                                       // reports ECHILD because there is no such child left to
                                       // wait for.
                                       return done == pid || (done < 0 && errno == ECHILD);
                                   }),
                    m_running.end());
}

void CWatchAlerts::WaitForCommands()
{
    for (const pid_t pid : m_running) {
        int status = 0;
        // Each wait is retried when a signal interrupts it, so every command is waited for before
        // the list is cleared.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    m_running.clear();
}

std::string CWatchAlerts::TakeError()
{
    // Returns the error and leaves an empty string behind, so each failure is handed over only
    // once.
    return std::exchange(m_strError, {});
}
