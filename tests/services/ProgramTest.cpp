// The program itself: starts on free ports, serves, and stops cleanly on SIGTERM
// and SIGINT; refuses a bad command line, a bad data file and ports in use.

#include "tests/services/Program.h"
#include "tests/services/ServiceFixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

// posix_spawn is handed this so the child runs with the test's own environment.
extern char** environ;

namespace {

// What RunToEnd gathers from one run: the exit status and the whole text of standard output and
// standard error.
struct SFinished {
    int m_nStatus = -1; // -1: ended by a signal, or still running after 10 s (then ended)
    std::string m_strOut;
    std::string m_strErr;
};

// A file that cannot be opened streams nothing, so it gives an empty string rather than an error.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs tavrin-services to its end, which must come by itself within 10 s: its exit
// status and what it printed.
SFinished RunToEnd(const std::vector<std::string>& args)
{
    // The pid in the stem keeps test processes apart. Within one process every call reuses and
    // truncates (O_TRUNC) the same two files, so each run sees only its own output.
    const std::string stem = ::testing::TempDir() + "/program_run_" + std::to_string(getpid());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to files, not pipes, so the 10 ms polling loop below never has to drain anything
    // for the child to keep writing.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (stem + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (stem + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // argv[0] is the program's path. The char pointers point into the strings in `all`, so `all`
    // must outlive the spawn.
    std::vector<std::string> all { TAVRIN_SERVICES_PATH };
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    SFinished finished;
    pid_t pid = -1;
    // If the spawn fails, m_nStatus stays -1 and the files read afterwards hold nothing from this
    // run.
    if (posix_spawn(&pid, TAVRIN_SERVICES_PATH, &actions, nullptr, argv.data(), environ) == 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int status = 0;
        // Checks for an exit every 10 ms. Past the deadline it sends SIGKILL and then waits
        // without WNOHANG to reap the child, which then reports -1 because WIFEXITED is false.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        finished.m_nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // The files are read only after the child has been reaped, so everything it wrote is in them.
    finished.m_strOut = ReadFile(stem + ".out");
    finished.m_strErr = ReadFile(stem + ".err");
    return finished;
}

} // namespace

TEST(ProgramTest, ServesAndStopsCleanlyOnEitherSignal)
{
    // A fresh program for each signal; SCOPED_TRACE shows which signal number failed.
    for (const int signal : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signal);
        // With the fixed seed and clock, the served page must match a CSimMarket built with seed 3
        // and read at that same local time.
        SProgram program = Launch({ "--base-port", "0", "--quiet", "--seed", "3", "--clock", "2026-12-15 11:05" });
        ASSERT_GT(program.m_pid, 0);
        const auto ports = ReadPorts(program.m_out);
        // Six roles report their ports before "ready"; the map's size would miss a role printed
        // twice.
        ASSERT_EQ(ports.size(), 6u);
        const SFetched page =
            Fetch("127.0.0.1", ports.at("quotes and index charts"), "/money/quote/qc?symbols=IBM+MSFT", true);
        EXPECT_EQ(page.m_nStatus, 200);
        // The same seed and clock give the page the library gives.
        CSimMarket market(3);
        // The volume text is looked for verbatim in the body, so the program and the library must
        // format it the same way.
        EXPECT_NE(page.m_strBody.find(market.QuoteOf("IBM", LocalTime(2026, 12, 15, 11, 5))->m_strVolume),
                  std::string::npos);
        kill(program.m_pid, signal);
        // 0 means it exited by itself after the signal; dying of the signal would give -1.
        EXPECT_EQ(WaitExit(program.m_pid), 0);
        std::fclose(program.m_out);
    }
}

TEST(ProgramTest, RefusesABadCommandLineAndABadDataFile)
{
    // A fail rate of 2 is out of range: status 2 for a bad command line, before any port is
    // opened.
    SProgram bad = Launch({ "--fail-rate", "2" });
    ASSERT_GT(bad.m_pid, 0);
    EXPECT_EQ(WaitExit(bad.m_pid), 2);
    std::fclose(bad.m_out);

    const std::string path = ::testing::TempDir() + "/program_quotes.csv";
    // The second row has a non-numeric field, so loading the data fails with status 1. Base port 0
    // keeps a port clash from being the cause.
    std::ofstream(path) << "IBM,112,1,113,111,100\nGE,fifty,1,2,3,4\n";
    SProgram data = Launch({ "--base-port", "0", "--quotes", path });
    ASSERT_GT(data.m_pid, 0);
    EXPECT_EQ(WaitExit(data.m_pid), 1);
    std::fclose(data.m_out);
}

TEST(ProgramTest, ASecondProgramOnPortsInUseStopsAndNamesThePort)
{
    SProgram first = Launch({ "--base-port", "0", "--quiet" });
    ASSERT_GT(first.m_pid, 0);
    const auto ports = ReadPorts(first.m_out);
    ASSERT_EQ(ports.size(), 6u);
    // The market summary's port is the first a program takes.
    const int port = ports.at("market summary");
    // Using the first program's market summary port as the base makes the second program's first
    // bind collide. RunToEnd turns a hang into -1.
    const SFinished second = RunToEnd({ "--base-port", std::to_string(port), "--quiet" });
    EXPECT_EQ(second.m_nStatus, 1);
    // The trailing blank keeps port 86 from matching inside "port 8610".
    EXPECT_NE(second.m_strErr.find("port " + std::to_string(port) + " "), std::string::npos) << second.m_strErr;
    EXPECT_NE(second.m_strErr.find("in use"), std::string::npos) << second.m_strErr;
    // No "ready" on standard output shows that it stopped before announcing itself.
    EXPECT_EQ(second.m_strOut.find("ready"), std::string::npos) << second.m_strOut;
    // The first serves on, alone.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Fetch("127.0.0.1", port, "/cgi-bin/htx.exe/dbcfiles/nyset.html").m_nStatus, 200);
    // SIGTERM after the clash must still give a clean exit, status 0.
    kill(first.m_pid, SIGTERM);
    EXPECT_EQ(WaitExit(first.m_pid), 0);
    std::fclose(first.m_out);
}
