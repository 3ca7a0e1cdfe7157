// The program itself: starts on free ports, serves, and stops cleanly on SIGTERM
// and SIGINT; refuses a bad command line and a bad data file.

#include "tests/services/ServiceFixture.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct SProgram {
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
};

SProgram Launch(const std::vector<std::string>& args)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<std::string> all{TAVRIN_SERVICES_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    SProgram program;
    if (posix_spawn(&program.m_pid, TAVRIN_SERVICES_PATH, &actions, nullptr, argv.data(), environ) != 0)
        program.m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    program.m_out = fdopen(pipeFds[0], "r");
    return program;
}

// Reads "role host:port" lines up to "ready".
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
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(ProgramTest, ServesAndStopsCleanlyOnEitherSignal)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        SProgram program = Launch({"--base-port", "0", "--quiet", "--seed", "3", "--clock", "2026-12-15 11:05"});
        ASSERT_GT(program.m_pid, 0);
        const auto ports = ReadPorts(program.m_out);
        ASSERT_EQ(ports.size(), 6u);
        const SFetched page = Fetch("127.0.0.1", ports.at("quotes and index charts"),
                                    "/money/quote/qc?symbols=IBM+MSFT", true);
        EXPECT_EQ(page.m_nStatus, 200);
        // The same seed and clock give the page the library gives.
        CSimMarket market(3);
        EXPECT_NE(page.m_strBody.find(market.QuoteOf("IBM", LocalTime(2026, 12, 15, 11, 5))->m_strVolume),
                  std::string::npos);
        kill(program.m_pid, signal);
        EXPECT_EQ(WaitExit(program.m_pid), 0);
        std::fclose(program.m_out);
    }
}

TEST(ProgramTest, RefusesABadCommandLineAndABadDataFile)
{
    SProgram bad = Launch({"--fail-rate", "2"});
    ASSERT_GT(bad.m_pid, 0);
    EXPECT_EQ(WaitExit(bad.m_pid), 2);
    std::fclose(bad.m_out);

    const std::string path = ::testing::TempDir() + "/program_quotes.csv";
    std::ofstream(path) << "IBM,112,1,113,111,100\nGE,fifty,1,2,3,4\n";
    SProgram data = Launch({"--base-port", "0", "--quotes", path});
    ASSERT_GT(data.m_pid, 0);
    EXPECT_EQ(WaitExit(data.m_pid), 1);
    std::fclose(data.m_out);
}
