// The program itself: starts on free ports, serves, and stops cleanly on SIGTERM
// and SIGINT; refuses a bad command line and a bad data file.

#include "tests/services/Program.h"
#include "tests/services/ServiceFixture.h"

#include <csignal>
#include <fstream>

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
