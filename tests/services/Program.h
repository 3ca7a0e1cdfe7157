#pragma once
// tavrin-services started as a program of its own, for the tests that need the
// real process: its command line, its output and its exit.

#include <sys/types.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct SProgram {
    pid_t m_pid = -1;
    FILE* m_out = nullptr; // its standard output
};

// Starts tavrin-services with these arguments; m_pid is -1 when it cannot start.
// errorPath: a file its standard error goes to (empty: the test's own).
SProgram Launch(const std::vector<std::string>& args, const std::string& errorPath = "");
// Reads its "role host:port" lines up to "ready": the port of each role.
std::map<std::string, int> ReadPorts(FILE* out);
// Waits for it to end: its exit status, or -1 when a signal ended it.
int WaitExit(pid_t pid);

// A program run to its end, with what it printed.
struct SRun {
    int m_nStatus = -1;
    std::string m_strOut;
    std::string m_strErr;
};
SRun RunProgram(const std::string& path, const std::vector<std::string>& args);
// The whole text of a file (empty when it cannot be read).
std::string ReadText(const std::string& path);
