#pragma once
// The command line of tavrin-services.

#include "services/Services.h"

#include <optional>
#include <string>
#include <vector>

struct SOptions {
    SServerConfig m_server;
    std::uint64_t m_nSeed = 1;
    std::optional<TimePoint> m_fixedClock; // --clock: the market stands at this moment
    std::string m_strQuotesFile;
    std::string m_strHistoryDir;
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
