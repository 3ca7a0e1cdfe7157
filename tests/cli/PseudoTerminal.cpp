/*
 * Runs a program on a pseudo-terminal of its own. The constructor opens the master and slave,
 * records the starting modes and size, and builds argv and the environment before fork. The child
 * then makes the slave its controlling terminal and execs the program. The test reads through
 * WaitForText and WaitForExit, which both append to m_output via ReadSome, and types keys into the
 * master. The parent keeps the slave open so the master stays readable after the program ends; the
 * destructor kills and reaps the child before closing both descriptors.
 */
#include "tests/cli/PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern char** environ;

CPseudoTerminal::CPseudoTerminal(const std::string& program, const std::vector<std::string>& args, int rows,
                                 int columns, const std::string& term)
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Any failure returns with m_pid still -1, so Started() is false and the destructor closes
    // only what was opened.
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return;
    const char* slaveName = ptsname(m_master);
    if (!slaveName)
        return;
    const std::string slavePath = slaveName;
    m_slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0)
        return;
    // Captured before the program runs, for comparison with Modes() once it has changed them.
    tcgetattr(m_slave, &m_startModes);
    // The size is set before fork, so the program sees it from its first query.
    Resize(rows, columns);

    // Everything the child needs is made before fork: after it only calls that are safe
    // in a child of a threaded process.
    std::vector<std::string> argvText { program };
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argvText)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    // TERM, COLUMNS and LINES are dropped from the inherited environment; TERM is then set to
    // term, so the only size the program is given is the terminal's own.
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "TERM=", 5) != 0 && std::strncmp(*entry, "COLUMNS=", 8) != 0 &&
            std::strncmp(*entry, "LINES=", 6) != 0)
            envText.emplace_back(*entry);
    envText.push_back("TERM=" + term);
    std::vector<char*> envp;
    for (std::string& entry : envText)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    m_pid = fork();
    // The child first gets a new session, then opens the slave without O_NOCTTY and calls
    // TIOCSCTTY, so the slave becomes its controlling terminal.
    if (m_pid == 0) {
        // A session of its own whose controlling terminal is the new one.
        setsid();
        const int tty = open(slavePath.c_str(), O_RDWR);
        // 126 when the terminal cannot be opened and 127 when exec fails; WaitForExit reports
        // these as ordinary exit statuses.
        if (tty < 0)
            _exit(126);
        ioctl(tty, TIOCSCTTY, 0);
        dup2(tty, STDIN_FILENO);
        dup2(tty, STDOUT_FILENO);
        dup2(tty, STDERR_FILENO);
        if (tty > STDERR_FILENO)
            close(tty);
        // execve does no PATH search, so program must be a path to the executable.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
}

// SIGKILL then waitpid, so the child neither outlives the test nor stays a zombie.
CPseudoTerminal::~CPseudoTerminal()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_slave >= 0)
        close(m_slave);
    if (m_master >= 0)
        close(m_master);
}

bool CPseudoTerminal::ReadSome(std::chrono::milliseconds timeout)
{
    pollfd ready { m_master, POLLIN, 0 };
    // A time-out or a poll error both return true, meaning nothing yet; only a failed or empty
    // read reports the end.
    if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0)
        return true;
    char buffer[4096];
    const ssize_t got = read(m_master, buffer, sizeof buffer);
    if (got <= 0)
        return false;
    m_output.append(buffer, static_cast<size_t>(got));
    return true;
}

size_t CPseudoTerminal::WaitForText(const std::string& text, size_t from, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const size_t at = m_output.find(text, std::min(from, m_output.size()));
        if (at != std::string::npos)
            return at;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Each wait lasts at most 100 ms, so the deadline is rechecked often. The loop also stops
        // when ReadSome reports the end.
        if (left.count() <= 0 || !ReadSome(std::min(left, std::chrono::milliseconds(100))))
            return std::string::npos;
    }
}

void CPseudoTerminal::Type(const std::string& keys)
{
    // The write result is otherwise ignored; a failed write simply leaves the keys untyped.
    if (m_master >= 0 && write(m_master, keys.data(), keys.size()) < 0)
        return;
}

void CPseudoTerminal::Resize(int rows, int columns)
{
    winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (m_master >= 0)
        ioctl(m_master, TIOCSWINSZ, &size);
}

int CPseudoTerminal::WaitForExit(std::chrono::milliseconds timeout)
{
    if (m_pid <= 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        // Keep reading, so the program never blocks on a full terminal.
        ReadSome(std::chrono::milliseconds(20));
        const pid_t ended = waitpid(m_pid, &status, WNOHANG);
        if (ended == m_pid)
            break;
        if (std::chrono::steady_clock::now() > deadline)
            return -1;
    }
    // Cleared once the child has been reaped, so the destructor does not signal or wait on that
    // pid.
    m_pid = -1;
    // The rest of its output; the terminal stays open on this side, so no end is seen.
    for (size_t before = std::string::npos; before != m_output.size();) {
        before = m_output.size();
        ReadSome(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

termios CPseudoTerminal::Modes() const
{
    termios modes {};
    // Reads through the kept slave descriptor, so it still works after the program has ended.
    tcgetattr(m_slave, &modes);
    return modes;
}
