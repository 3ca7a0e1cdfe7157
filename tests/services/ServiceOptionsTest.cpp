// The command line: every option, and a clear message for each bad one.

#include "services/Options.h"

#include <gtest/gtest.h>

TEST(OptionsTest, DefaultsMatchTheClientsAddresses)
{
    std::string error;
    // Empty arguments give the defaults.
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
    // --help and --version are only recorded as flags; parsing goes on to read every other option.
    const auto options = ParseOptions(
        { "--listen",  "0.0.0.0", "--base-port",       "9000", "--seed",       "99",  "--clock",     "2026-12-15 11:05",
          "--quotes",  "q.csv",   "--history",         "h",    "--latency",    "250", "--fail-rate", "0.25",
          "--threads", "8",       "--request-timeout", "2",    "--keep-alive", "0",   "--quiet",     "--help",
          "--version" },
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->m_server.m_strHost, "0.0.0.0");
    EXPECT_EQ(options->m_server.m_nBasePort, 9000);
    EXPECT_EQ(options->m_nSeed, 99u);
    EXPECT_TRUE(options->m_fixedClock);
    EXPECT_EQ(options->m_strQuotesFile, "q.csv");
    EXPECT_EQ(options->m_strHistoryDir, "h");
    EXPECT_EQ(options->m_server.m_faults.m_nLatencyMs, 250);
    EXPECT_DOUBLE_EQ(options->m_server.m_faults.m_dFailRate, 0.25);
    EXPECT_EQ(options->m_server.m_limits.m_nThreads, 8);
    EXPECT_EQ(options->m_server.m_limits.m_requestTimeout, std::chrono::seconds(2));
    // A keep-alive of 0 is accepted, while a request timeout of 0 is refused below.
    EXPECT_EQ(options->m_server.m_limits.m_keepAliveTimeout, std::chrono::seconds(0));
    EXPECT_TRUE(options->m_server.m_bQuiet);
    EXPECT_TRUE(options->m_bHelp);
    EXPECT_TRUE(options->m_bVersion);
}

TEST(OptionsTest, BadValuesAreRefusedWithTheOptionNamed)
{
    // The first element of each case is the option its error must name: out-of-range or malformed
    // values, trailing text ("12ab"), a missing value, and an unknown option.
    const std::vector<std::vector<std::string>> cases {
        { "--base-port", "65535" },
        { "--base-port", "-1" },
        { "--base-port", "12ab" },
        { "--fail-rate", "1.5" },
        { "--fail-rate", "nan" },
        { "--latency", "-3" },
        { "--clock", "yesterday" },
        { "--clock", "1970-01-01 10:00" },
        { "--threads", "0" },
        { "--history", "h" },
        { "--listen" },
        { "--frobnicate" },
        { "--request-timeout", "0" },
        { "--request-timeout", "1.5" },
        { "--keep-alive", "-1" },
        { "--keep-alive" },
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front());
        std::string error;
        EXPECT_FALSE(ParseOptions(args, error));
        // The message must contain the option's own spelling.
        EXPECT_NE(error.find(args.front()), std::string::npos) << error;
    }
}

TEST(OptionsTest, ReadsTheSourceOptions)
{
    std::string error;
    const auto defaults = ParseOptions({}, error);
    ASSERT_TRUE(defaults) << error;
    EXPECT_EQ(defaults->m_source.m_source, ESource::Sim);
    // --quotes alone selects the csv source; naming it with --source gives the same.
    EXPECT_EQ(ParseOptions({ "--quotes", "q.csv" }, error)->m_source.m_source, ESource::Csv);
    EXPECT_EQ(ParseOptions({ "--source", "csv", "--quotes", "q.csv" }, error)->m_source.m_source, ESource::Csv);

    // Under --source yahoo, every source option is given at once.
    const auto yahoo =
        ParseOptions({ "--source", "yahoo", "--upstream", "https://relay.example:8443/yf/", "--upstream-rate", "0.5",
                       "--cache-seconds", "300", "--source-wait", "2.5", "--upstream-timeout", "4", "--symbol-map",
                       "map.csv", "--check", "IBM", "brk.b", "--quiet" },
                     error);
    ASSERT_TRUE(yahoo) << error;
    const SSourceOptions& s = yahoo->m_source;
    EXPECT_EQ(s.m_source, ESource::Yahoo);
    // The trailing slash of the upstream is dropped.
    EXPECT_EQ(s.m_strUpstream, "https://relay.example:8443/yf");
    EXPECT_DOUBLE_EQ(s.Rate(), 0.5);
    EXPECT_EQ(s.m_nCacheSeconds, 300);
    EXPECT_DOUBLE_EQ(s.m_dWaitSeconds, 2.5);
    EXPECT_DOUBLE_EQ(s.m_dTimeoutSeconds, 4);
    EXPECT_EQ(s.m_strSymbolMap, "map.csv");
    EXPECT_TRUE(s.m_bCheck);
    // --check collects the arguments that follow it as symbols, in order, up to the next option;
    // "--quiet" ends the list and is still read.
    EXPECT_EQ(s.m_checkSymbols, (std::vector<std::string> { "IBM", "brk.b" }));
    EXPECT_TRUE(yahoo->m_server.m_bQuiet);

    const auto finnhub = ParseOptions({ "--source", "finnhub", "--api-key-file", "key" }, error);
    ASSERT_TRUE(finnhub) << error;
    EXPECT_EQ(finnhub->m_source.m_strApiKeyFile, "key");
    // Without --upstream-rate, the rate depends on the source: 1.0 for finnhub, 2.0 for yahoo.
    EXPECT_DOUBLE_EQ(finnhub->m_source.Rate(), 1.0) << "its free plan: 60 a minute";
    EXPECT_DOUBLE_EQ(ParseOptions({ "--source", "yahoo" }, error)->m_source.Rate(), 2.0);
}

TEST(OptionsTest, SourceOptionsOutOfPlaceAreRefused)
{
    // Options in the wrong combination: csv without a quotes file, and quotes or clock with an
    // upstream source. Upstream options without an upstream source, including the default sim.
    // Refused upstream forms: another scheme, no host, a query, or a blank in the host. Wait, rate
    // and cache values out of range are refused too.
    const std::vector<std::vector<std::string>> cases {
        { "--source", "bing" },
        { "--source", "csv" },
        { "--source", "yahoo", "--quotes", "q.csv" },
        { "--source", "yahoo", "--clock", "2026-12-15 11:05" },
        { "--upstream", "http://127.0.0.1:9" },
        { "--cache-seconds", "5", "--source", "sim" },
        { "--api-key-file", "k", "--source", "yahoo" },
        { "--check", "--source", "yahoo" },
        { "--upstream", "ftp://host", "--source", "yahoo" },
        { "--upstream", "http://", "--source", "yahoo" },
        { "--upstream", "http://host/p?q=1", "--source", "yahoo" },
        { "--upstream", "http://ho st", "--source", "yahoo" },
        { "--upstream-rate", "0", "--source", "yahoo" },
        { "--source-wait", "51", "--source", "yahoo" },
        { "--source-wait", "0.05", "--source", "yahoo" },
        { "--cache-seconds", "-1", "--source", "yahoo" },
        { "--upstream-timeout", "soon", "--source", "yahoo" },
    };
    for (const auto& args : cases) {
        // The trace reads args[1], so every case needs at least two elements.
        SCOPED_TRACE(args.front() + " " + args[1]);
        std::string error;
        EXPECT_FALSE(ParseOptions(args, error));
        EXPECT_NE(error.find(args.front()), std::string::npos) << error;
    }
    // A stray argument is not echoed: it may be a key typed in the wrong place.
    std::string error;
    // The third argument is reported by its position only, never by its text.
    EXPECT_FALSE(ParseOptions({ "--source", "finnhub", "s3cretKey" }, error));
    EXPECT_EQ(error.find("s3cretKey"), std::string::npos) << error;
    EXPECT_NE(error.find("unexpected argument 3"), std::string::npos) << error;
}
