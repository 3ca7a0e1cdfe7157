/*
 * Starts the services program as a child process for tests and reads what it prints. Launch spawns
 * it with standard output on a pipe and, when a path is given, standard error sent to that file.
 * ReadPorts reads the listing from the pipe up to the ready line, and WaitExit reaps the child.
 * RunProgram instead runs any given program to completion, capturing both streams through
 * temporary files that it reads and then deletes.
 */
#include "tests/services/Program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

SProgram Launch(const std::vector<std::string>& args, const std::string& errorPath)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // The child drops its copy of the read end. Together with the parent closing the write end
    // after spawning, this lets fgets see end of file once the child exits.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    if (!errorPath.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    std::vector<std::string> all { TAVRIN_SERVICES_PATH };
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    SProgram program;
    // On failure m_pid is -1 but the pipe is still returned; with no writer left, reading it ends
    // at once.
    if (posix_spawn(&program.m_pid, TAVRIN_SERVICES_PATH, &actions, nullptr, argv.data(), environ) != 0)
        program.m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    program.m_out = fdopen(pipeFds[0], "r");
    return program;
}

std::map<std::string, int> ReadPorts(FILE* out)
{
    std::map<std::string, int> ports;
    char line[256];
    while (std::fgets(line, sizeof line, out)) {
        std::string text(line);
        if (text.rfind("ready", 0) == 0)
            break;
        const auto colon = text.rfind(':');
        const auto blank = text.rfind(' ');
        if (colon != std::string::npos && blank != std::string::npos)
            ports[text.substr(0, blank)] = std::atoi(text.c_str() + colon + 1);
    }
    return ports;
}

int WaitExit(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1 instead of an exit status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

SRun RunProgram(const std::string& path, const std::vector<std::string>& args)
{
    // The process id plus an atomic counter keep the temporary names distinct across threads and
    // across test processes.
    static std::atomic<int> runs { 0 };
    const std::string stem = std::filesystem::temp_directory_path().string() + "/tavrin_run_" +
                             std::to_string(getpid()) + "_" + std::to_string(runs++);
    const std::string outPath = stem + ".out";
    const std::string errPath = stem + ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> all { path };
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    SRun run;
    pid_t pid = -1;
    // If spawning fails, m_nStatus is not set here, and the output files are still read and
    // unlinked.
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0)
        run.m_nStatus = WaitExit(pid);
    posix_spawn_file_actions_destroy(&actions);
    run.m_strOut = ReadText(outPath);
    run.m_strErr = ReadText(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    return run;
}
