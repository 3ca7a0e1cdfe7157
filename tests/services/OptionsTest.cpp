// The command line: every option, and a clear message for each bad one.

#include "services/Options.h"

#include <gtest/gtest.h>

// ParseOptions must succeed with no arguments at all, so the values checked here are what a bare
// launch uses; the error text is streamed only to explain a failed assertion.
TEST(OptionsTest, DefaultsMatchTheClientsAddresses)
{
    std::string error;
    const auto options = ParseOptions({}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->m_server.m_strHost, "127.0.0.1");
    EXPECT_EQ(options->m_server.m_nBasePort, 8610);
    EXPECT_FALSE(options->m_server.m_bQuiet);
    EXPECT_FALSE(options->m_fixedClock);
    EXPECT_EQ(options->m_server.m_limits.m_requestTimeout, std::chrono::seconds(5));
    EXPECT_EQ(options->m_server.m_limits.m_keepAliveTimeout, std::chrono::seconds(5));
}

TEST(OptionsTest, ReadsEveryOption)
{
    std::string error;
    // Each option appears once, including --quiet, --help and --version, which take no value. A
    // keep-alive of 0 is accepted here, while a request timeout of 0 is refused in the next test.
    const auto options = ParseOptions({"--listen", "0.0.0.0", "--base-port", "9000", "--seed", "99", "--clock",
                                       "2026-12-15 11:05", "--quotes", "q.csv", "--history", "h", "--latency",
                                       "250", "--fail-rate", "0.25", "--threads", "8", "--request-timeout", "2",
                                       "--keep-alive", "0", "--quiet", "--help", "--version"},
                                      error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->m_server.m_strHost, "0.0.0.0");
    EXPECT_EQ(options->m_server.m_nBasePort, 9000);
    EXPECT_EQ(options->m_nSeed, 99u);
    // For --clock only the fact that it was set is checked, not the parsed time.
    EXPECT_TRUE(options->m_fixedClock);
    EXPECT_EQ(options->m_strQuotesFile, "q.csv");
    EXPECT_EQ(options->m_strHistoryDir, "h");
    EXPECT_EQ(options->m_server.m_faults.m_nLatencyMs, 250);
    EXPECT_DOUBLE_EQ(options->m_server.m_faults.m_dFailRate, 0.25);
    EXPECT_EQ(options->m_server.m_limits.m_nThreads, 8);
    EXPECT_EQ(options->m_server.m_limits.m_requestTimeout, std::chrono::seconds(2));
    EXPECT_EQ(options->m_server.m_limits.m_keepAliveTimeout, std::chrono::seconds(0));
    EXPECT_TRUE(options->m_server.m_bQuiet);
    EXPECT_TRUE(options->m_bHelp);
    EXPECT_TRUE(options->m_bVersion);
}

TEST(OptionsTest, BadValuesAreRefusedWithTheOptionNamed)
{
    // Each case is one argument list whose first word is the option at fault. The cases cover
    // out-of-range or malformed numbers, a fail rate above 1 or NaN, unreadable or refused clock
    // times, zero threads, --history given alone, a value missing after --listen or --keep-alive,
    // and an unknown option.
    const std::vector<std::vector<std::string>> cases{
        {"--base-port", "65535"}, {"--base-port", "-1"},      {"--base-port", "12ab"}, {"--fail-rate", "1.5"},
        {"--fail-rate", "nan"},   {"--latency", "-3"},        {"--clock", "yesterday"}, {"--clock", "1970-01-01 10:00"},
        {"--threads", "0"},       {"--history", "h"},         {"--listen"},            {"--frobnicate"},
        {"--request-timeout", "0"}, {"--request-timeout", "1.5"}, {"--keep-alive", "-1"}, {"--keep-alive"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front());
        std::string error;
        EXPECT_FALSE(ParseOptions(args, error));
        // The message must contain the offending option's name, so a user can tell which argument
        // was rejected; SCOPED_TRACE also labels any failure with it.
        EXPECT_NE(error.find(args.front()), std::string::npos) << error;
    }
}
