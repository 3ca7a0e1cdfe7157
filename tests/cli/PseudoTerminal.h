#pragma once
// A program run on a pseudo-terminal of its own, as a user's terminal runs it: the
// terminal is its controlling terminal (Ctrl+C typed there is SIGINT), it has a size
// (a resize sends SIGWINCH), and the test reads every byte it writes and types keys.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <vector>

class CPseudoTerminal {
public:
    // Starts program with args on a new terminal of rows x columns, with TERM set to term.
    CPseudoTerminal(const std::string& program, const std::vector<std::string>& args, int rows, int columns,
                    const std::string& term = "xterm");
    // Kills the program if it still runs.
    ~CPseudoTerminal();
    CPseudoTerminal(const CPseudoTerminal&) = delete;
    CPseudoTerminal& operator=(const CPseudoTerminal&) = delete;

    bool Started() const { return m_pid > 0; }

    // Reads what the program writes until text appears at or after from (a position in
    // Output()) or the time-out passes; the position of the text, or npos.
    size_t WaitForText(const std::string& text, size_t from, std::chrono::milliseconds timeout);
    // Everything read so far.
    const std::string& Output() const { return m_output; }

    // Types keys at the terminal.
    void Type(const std::string& keys);
    // Gives the terminal a new size.
    void Resize(int rows, int columns);

    // Waits for the program to end and reads what it wrote last: its exit status, -2
    // when a signal ended it, -1 when it still ran at the time-out.
    int WaitForExit(std::chrono::milliseconds timeout);

    // The terminal's modes as the program was started with them, and as they are now.
    const termios& ModesAtStart() const { return m_startModes; }
    termios Modes() const;

private:
    // Reads what is there within the time-out; false at the end of the output.
    bool ReadSome(std::chrono::milliseconds timeout);

    int m_master = -1;
    int m_slave = -1; // kept open, so the output stays readable after the program ends
    pid_t m_pid = -1;
    termios m_startModes = {};
    std::string m_output;
};
