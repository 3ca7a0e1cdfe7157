/*
 * Builds, once, the simulated market's fixed list of instruments. It starts with ten classic
 * instruments (nine stocks and one fund) and the ten standard indices, then adds generated
 * companies for each exchange and generated funds. All draws come from one CGenerator, whose only
 * inputs are a constant and a counter, so the order of the calls decides every generated name,
 * symbol, price and volume. The names and taken sets are shared by all phases and keep names and
 * symbols unique. SimulatedUniverse keeps the result in a function-local static.
 */
#include "services/Universe.h"

#include "services/Rng.h"

#include <array>
#include <cmath>
#include <set>
#include <string>

namespace {

// Picked modulo the array size, so adding or removing a word changes every generated name and
// symbol from the first draw that uses it.
constexpr std::array<const char*, 96> kFirstWords {
    "ACME",     "ALDER",    "ALLIED",   "AMBER",       "ANCHOR",    "APEX",     "ARBOR",    "ATLAS",    "AURORA",
    "BANNER",   "BEACON",   "BELMONT",  "BIRCH",       "BOULDER",   "BRADLEY",  "BRISTOL",  "CAMDEN",   "CANYON",
    "CAPITOL",  "CARLTON",  "CASCADE",  "CEDAR",       "CENTURY",   "CHARTER",  "CHESTER",  "CIRRUS",   "CLARION",
    "COASTAL",  "COLONIAL", "COMET",    "CONTINENTAL", "CRESCENT",  "CROWN",    "DAKOTA",   "DOMINION", "EAGLE",
    "EASTERN",  "ELDORADO", "EMPIRE",   "EVEREST",     "FAIRFIELD", "FALCON",   "FRONTIER", "GALAXY",   "GARNET",
    "GATEWAY",  "GENESIS",  "GLACIER",  "GOLDEN",      "GRANITE",   "HARBOR",   "HARTLEY",  "HERITAGE", "HORIZON",
    "HUDSON",   "IMPERIAL", "INLAND",   "IRONWOOD",    "JUPITER",   "KEYSTONE", "KINGSTON", "LAKESIDE", "LANDMARK",
    "LIBERTY",  "LINCOLN",  "MADISON",  "MAGNOLIA",    "MARINER",   "MERIDIAN", "MIDLAND",  "MOHAWK",   "MONARCH",
    "NEPTUNE",  "NEWPORT",  "NORTHERN", "OAKMONT",     "OLYMPIC",   "ORION",    "PACIFIC",  "PARAGON",  "PATRIOT",
    "PINNACLE", "PIONEER",  "POLARIS",  "PRAIRIE",     "QUANTUM",   "REGENT",   "SARATOGA", "SENTINEL", "SEQUOIA",
    "SIERRA",   "SPARTAN",  "STERLING", "SUMMIT",      "TRIDENT",   "ZENITH"
};

constexpr std::array<const char*, 16> kIndustryWords { "INDUSTRIES", "CORP",    "HOLDINGS",  "FINANCIAL",
                                                       "ENERGY",     "MINING",  "STEEL",     "CHEMICAL",
                                                       "FOODS",      "STORES",  "RAILROAD",  "AIRLINES",
                                                       "PETROLEUM",  "BANCORP", "INSURANCE", "UTILITIES" };

constexpr std::array<const char*, 10> kTechWords { "SYSTEMS",       "TECHNOLOGIES",  "SOFTWARE",       "NETWORKS",
                                                   "SEMICONDUCTOR", "MICRO DEVICES", "COMMUNICATIONS", "DATA",
                                                   "ELECTRONICS",   "BIOTECH" };

constexpr std::array<const char*, 6> kFundWords { "GROWTH FUND", "INCOME FUND", "EQUITY FUND",
                                                  "BOND FUND",   "VALUE FUND",  "BALANCED FUND" };

// price, volatility and volume go straight into the model's base price, daily volatility and base
// volume; the fund's volume is 0.
struct SClassic {
    const char* symbol;
    const char* name;
    EListing listing;
    double price;
    double volatility;
    long long volume;
};

// Names users of the time typed first, so the examples of the README work.
constexpr std::array<SClassic, 10> kClassics { {
    { "IBM", "INTL BUSINESS MACHINES", EListing::NYSE, 112, 0.019, 6200000 },
    { "GE", "GENERAL ELECTRIC", EListing::NYSE, 104, 0.015, 5400000 },
    { "T", "AT&T CORP", EListing::NYSE, 48, 0.016, 7100000 },
    { "F", "FORD MOTOR", EListing::NYSE, 52, 0.018, 4300000 },
    { "KO", "COCA-COLA", EListing::NYSE, 66, 0.014, 3900000 },
    { "MSFT", "MICROSOFT", EListing::NASDAQ, 92, 0.022, 21000000 },
    { "INTC", "INTEL", EListing::NASDAQ, 78, 0.024, 18000000 },
    { "CSCO", "CISCO SYSTEMS", EListing::NASDAQ, 71, 0.026, 16000000 },
    { "AAPL", "APPLE COMPUTER", EListing::NASDAQ, 41, 0.03, 5200000 },
    { "FMAGX", "FIDELITY MAGELLAN", EListing::Fund, 121, 0.009, 0 },
} };

struct SIndexModel {
    const char* symbol;
    const char* name;
    double level;
};

// Each level serves as the index's base price and, through 150,000,000 × sqrt(level / 100), as the
// source of its daily volume.
constexpr std::array<SIndexModel, 10> kIndices { {
    { "COMPX", "NASDAQ COMPOSITE", 2840 },
    { "INDU", "DOW JONES INDUSTRIAL AVERAGE", 10900 },
    { "NYA.X", "NYSE COMPOSITE", 640 },
    { "INX", "S&P 500", 1390 },
    { "XAX.X", "AMEX MARKET VALUE", 820 },
    { "OEX", "S&P 100", 690 },
    { "IUX", "RUSSELL 2000", 470 },
    { "MMX", "MAJOR MARKET INDEX", 1150 },
    { "VLE.X", "VALUE LINE COMPOSITE", 930 },
    { "WSX.X", "WILSHIRE SMALL CAP", 710 },
} };

class CGenerator {
public:
    // Each call hashes the next counter value, so inserting or removing any draw shifts every
    // result after it.
    std::uint64_t Next() { return HashOf(0x7a5e11ULL, m_nCounter++); }
    double Unit() { return UnitOf(Next()); }
    // Modulo n, so n must not be zero.
    std::size_t Pick(std::size_t n) { return static_cast<std::size_t>(Next() % n); }

private:
    std::uint64_t m_nCounter = 0;
};

// Keeps only ASCII capitals: "AT&T CORP" gives "ATTCORP".
std::string Letters(const std::string& text)
{
    std::string letters;
    for (char c : text)
        if (c >= 'A' && c <= 'Z')
            letters += c;
    return letters;
}

// A symbol of the given length made from the letters of the name, unique in taken.
std::string MakeSymbol(const std::string& name, std::size_t length, char suffix, std::set<std::string>& taken,
                       CGenerator& gen)
{
    const std::string letters = Letters(name);
    // The first 20 tries draw from the name's own letters after the first, later ones from the
    // whole alphabet, so a crowded prefix still finds a free symbol. After 200 collisions the
    // result is empty and the caller draws a new name.
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::string symbol(1, letters[0]);
        // One place is kept for a suffix: length 5 with 'X' gives four letters, then "X".
        while (symbol.size() < length - (suffix ? 1 : 0)) {
            const char c =
                attempt < 20 ? letters[1 + gen.Pick(letters.size() - 1)] : static_cast<char>('A' + gen.Pick(26));
            symbol += c;
        }
        if (suffix)
            symbol += suffix;
        // insert both checks and reserves the symbol, so no two instruments of a build share one.
        if (taken.insert(symbol).second)
            return symbol;
    }
    return {};
}

// Classics and indices reserve their symbols first, then the four exchange quotas in turn, then
// the funds, all from one generator, so reordering these phases changes the generated list.
std::vector<SInstrumentModel> Build()
{
    std::vector<SInstrumentModel> universe;
    std::set<std::string> taken;
    std::set<std::string> names;
    for (const auto& c : kClassics) {
        universe.push_back({ { c.symbol, c.name, c.listing }, c.price, c.volatility, c.volume });
        taken.insert(c.symbol);
        names.insert(c.name);
    }
    for (const auto& i : kIndices) {
        // Shares traded by the index's members in a day.
        const double volume = 150000000.0 * std::sqrt(i.level / 100.0);
        universe.push_back({ { i.symbol, i.name, EListing::Index }, i.level, 0.011, static_cast<long long>(volume) });
        taken.insert(i.symbol);
    }

    CGenerator gen;
    struct SQuota {
        EListing listing;
        int count;
        std::size_t length;
        double volumeScale;
    };
    // For each exchange: how many companies, the usual symbol length and a volume factor. In all
    // 150 + 120 + 60 + 16 = 346 stocks are generated.
    const std::array<SQuota, 4> quotas { { { EListing::NYSE, 150, 3, 1.0 },
                                           { EListing::NASDAQ, 120, 4, 1.2 },
                                           { EListing::AMEX, 60, 3, 0.3 },
                                           { EListing::Unlisted, 16, 4, 0.05 } } };
    for (const auto& quota : quotas) {
        // n advances only when an instrument is added, so a repeated name or a failed symbol
        // simply draws again.
        for (int n = 0; n < quota.count;) {
            const std::string first = kFirstWords[gen.Pick(kFirstWords.size())];
            // A NASDAQ company gets a tech word with chance 0.7, others with 0.15.
            const bool tech = quota.listing == EListing::NASDAQ ? gen.Unit() < 0.7 : gen.Unit() < 0.15;
            const std::string second =
                tech ? kTechWords[gen.Pick(kTechWords.size())] : kIndustryWords[gen.Pick(kIndustryWords.size())];
            const std::string name = first + " " + second;
            if (!names.insert(name).second)
                continue;
            // About 30% of NYSE companies get two-letter symbols.
            const std::size_t length = quota.listing == EListing::NYSE && gen.Unit() < 0.3 ? 2 : quota.length;
            const std::string symbol = MakeSymbol(name, length, 0, taken, gen);
            if (symbol.empty())
                continue;
            SInstrumentModel model;
            model.m_instrument = { symbol, name, quota.listing };
            // Log-uniform from 5 to 150 for a unit draw u: u = 0 gives 5, u = 0.5 gives round(5 ×
            // sqrt(30)) = 27.
            model.m_dBasePrice = std::round(5.0 * std::exp(gen.Unit() * std::log(30.0)));
            // Daily volatility between 0.012 and 0.037.
            model.m_dVolatility = 0.012 + 0.025 * gen.Unit();
            // Log-uniform from 60,000 to 7,200,000 shares times the quota's scale, cut down to a
            // multiple of 100: NASDAQ at u = 0 gives 72,000.
            model.m_nBaseVolume =
                static_cast<long long>(quota.volumeScale * 60000.0 * std::exp(gen.Unit() * std::log(120.0))) / 100 *
                100;
            universe.push_back(model);
            ++n;
        }
    }
    for (int n = 0; n < 16;) {
        const std::string name =
            std::string(kFirstWords[gen.Pick(kFirstWords.size())]) + " " + kFundWords[gen.Pick(kFundWords.size())];
        if (!names.insert(name).second)
            continue;
        const std::string symbol = MakeSymbol(name, 5, 'X', taken, gen);
        if (symbol.empty())
            continue;
        SInstrumentModel model;
        model.m_instrument = { symbol, name, EListing::Fund };
        // From 8.00 to 78.00, rounded to cents.
        model.m_dBasePrice = std::round(800.0 + 7000.0 * gen.Unit()) / 100.0;
        model.m_dVolatility = 0.006 + 0.006 * gen.Unit();
        universe.push_back(model);
        ++n;
    }
    return universe;
}

} // namespace

const std::vector<SInstrumentModel>& SimulatedUniverse()
{
    // Built on the first call only; the language runs this initialization once even when several
    // threads make the first call together.
    static const std::vector<SInstrumentModel> universe = Build();
    return universe;
}
