#pragma once
// The command line of tavrin-services.

#include "services/Services.h"

#include <optional>
#include <string>
#include <vector>

enum class ESource { Sim, Csv, Yahoo, Finnhub };
const char* SourceName(ESource source);

// Where the quotes come from and, for a live source, how it is asked.
struct SSourceOptions {
    ESource m_source = ESource::Sim;
    std::string m_strUpstream;     // --upstream: the source's base address
    std::optional<double> m_rate;  // --upstream-rate: requests a second (default by source)
    int m_nCacheSeconds = 60;      // --cache-seconds
    double m_dWaitSeconds = 20;    // --source-wait
    double m_dTimeoutSeconds = 10; // --upstream-timeout
    std::string m_strSymbolMap;    // --symbol-map FILE
    std::string m_strApiKeyFile;   // --api-key-file FILE
    bool m_bCheck = false;         // --check SYMBOL...
    std::vector<std::string> m_checkSymbols;

    bool IsLive() const { return m_source == ESource::Yahoo || m_source == ESource::Finnhub; }
    // The default pacing: Yahoo 2 a second; Finnhub's free plan allows 60 a minute.
    double Rate() const { return m_rate ? *m_rate : m_source == ESource::Finnhub ? 1.0 : 2.0; }
};

struct SOptions {
    SServerConfig m_server;
    std::uint64_t m_nSeed = 1;
    std::optional<TimePoint> m_fixedClock; // --clock: the market stands at this moment
    std::string m_strQuotesFile;
    std::string m_strHistoryDir;
    SSourceOptions m_source;
    bool m_bHelp = false;
    bool m_bVersion = false;
};

// Parses the arguments (without the program name); on a fault, error says what.
std::optional<SOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
// "tavrin-services (Tavrin) VERSION" and a line end, VERSION being the build's project
// version as the client's identity shows its own (major.minor, and the build number
// when above 0).
std::string VersionText();
