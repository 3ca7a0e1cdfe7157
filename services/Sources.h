#pragma once
// The market source the command line names: the simulation, the user's files, or
// a live source set up with its pacing, cache, symbol map, key and cache folder.

#include "services/LiveMarket.h"
#include "services/Options.h"

#include <memory>
#include <ostream>
#include <string>

struct SMadeMarket {
    std::shared_ptr<CMarket> m_market;
    std::shared_ptr<CLiveMarket> m_live; // the same market when the source is live
    std::string m_strError;              // why none was made
    int m_nExitCode = 0;                 // then: 2 for a usage fault, 1 otherwise
};

// environment: looks up a variable (the Finnhub key); getenv by default.
SMadeMarket MakeMarket(const SOptions& options, std::ostream& log,
                       const std::function<const char*(const char*)>& environment = nullptr);

// --check: asks the source once for each symbol and prints one line each
// ("IBM  last 187.23  change +1.20  ..." or why not); 0 when every symbol came
// back, 1 otherwise.
int RunCheck(CLiveMarket& market, const std::vector<std::string>& symbols, std::ostream& out);

// The name of the environment variable that may hold the Finnhub key.
inline constexpr const char* kFinnhubKeyVariable = "TAVRIN_FINNHUB_KEY";
