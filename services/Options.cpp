/*
 * Turns the program's argument list into an SOptions value or an error message, and supplies the
 * help and version texts. ParseOptions walks the arguments once. It reads each option's value
 * through small validators for whole numbers, decimals, local times and base addresses, and each
 * validator answers with an empty optional on bad input. A failed option writes error and ends the
 * parse at once. After the walk it checks the options against each other: a history folder needs a
 * quotes file, a quotes file forces the csv source, and live-source options, a key file or a fixed
 * clock are refused under the wrong source.
 */
#include "services/Options.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace {

std::optional<long long> WholeNumber(const std::string& text, long long low, long long high)
{
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::size_t used = 0;
    long long value = 0;
    try {
        // stoll throws invalid_argument when there are no digits and out_of_range on overflow;
        // both become an empty result.
        value = std::stoll(text, &used);
    } catch (...) {
        return std::nullopt;
    }
    // The used count catches trailing characters: for "12abc", stoll stops after two characters,
    // so used is 2 against a size of 5.
    if (used != text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// "YYYY-MM-DD HH:MM[:SS]" or "YYYY-MM-DDTHH:MM[:SS]" in local time.
std::optional<TimePoint> LocalTimeOf(const std::string& text)
{
    // Zero-initialised so that fields sscanf does not fill, such as seconds in the six-field form,
    // start from a known value.
    std::tm tm {};
    int seconds = 0;
    char separator = 0;
    char tail = 0;
    // sscanf returns how many conversions it made. That is 6 when the seconds are absent and 7
    // with them; 8 means a character followed the seconds.
    const int read = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                                 &separator, &tm.tm_hour, &tm.tm_min, &seconds, &tail);
    // Only 6 or 7 conversions pass, so text after the seconds is refused. The character between
    // the day and the hour must be a space or 'T'.
    if ((read != 6 && read != 7) || (separator != ' ' && separator != 'T'))
        return std::nullopt;
    // Each field is range-checked on its own. The day is checked against 31 regardless of the
    // month, and mktime then normalises a day past the month's end into the next month.
    if (tm.tm_year < 1980 || tm.tm_year > 9999 || tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 ||
        tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 || seconds < 0 || seconds > 59)
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0, so the calendar values read above are
    // shifted into that form.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_sec = seconds;
    // A value of -1 lets mktime work out whether daylight saving applies at that local moment,
    // instead of the caller assuming either way.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    // mktime returns -1 when the local time cannot be represented as a time_t.
    if (t == static_cast<std::time_t>(-1))
        return std::nullopt;
    return std::chrono::system_clock::from_time_t(t);
}

// A number with or without decimals, from low to high.
std::optional<double> DecimalNumber(const std::string& text, double low, double high)
{
    // stod would skip leading whitespace, so it is refused here explicitly. Together with the
    // used-count test below, this means the whole text must be the number.
    if (text.empty() || text.size() > 24 || std::isspace(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    std::size_t used = 0;
    double value = 0;
    try {
        // stod also accepts forms such as "inf", "nan" and hexadecimal; the range test below
        // decides which of them survive.
        value = std::stod(text, &used);
    } catch (...) {
        return std::nullopt;
    }
    // The range test is written as a negated pair of comparisons so that NaN, which fails every
    // comparison, is rejected. Infinity fails the upper bound.
    if (used != text.size() || !(value >= low && value <= high))
        return std::nullopt;
    return value;
}

// "http://HOST[:PORT][/PATH]" or https, without a query or a fragment; the
// address without a closing '/'.
std::optional<std::string> BaseAddress(std::string text)
{
    // rfind with a start position of 0 can only match at the beginning, so this is a starts-with
    // test.
    const bool http = text.rfind("http://", 0) == 0;
    const bool https = text.rfind("https://", 0) == 0;
    if (!http && !https)
        return std::nullopt;
    const std::size_t hostAt = http ? 7 : 8;
    const std::size_t slash = text.find('/', hostAt);
    if (slash == hostAt || hostAt >= text.size())
        return std::nullopt;
    // Every character, the scheme included, is checked. Controls, space, bytes from 0x7F up, '?',
    // '#', '"' and '\' refuse the whole address.
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F || c == '?' || c == '#' ||
            c == '"' || c == '\\')
            return std::nullopt;
    while (text.size() > hostAt && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

// Gives the lowercase names that --source matches and that error messages print; a value outside
// the four enumerators yields an empty string.
const char* SourceName(ESource source)
{
    switch (source) {
    case ESource::Sim: return "sim";
    case ESource::Csv: return "csv";
    case ESource::Yahoo: return "yahoo";
    case ESource::Finnhub: return "finnhub";
    }
    return "";
}

// The defaults and ranges in this text are literal wording, not read from the option structures or
// the parser's bounds, so changing a default or a range means changing it here too.
std::string UsageText()
{
    return "Usage: tavrin-services [options]\n"
           "Serves quotes, market summaries and charts for Tavrin on seven consecutive ports\n"
           "(base+0 market summary, base+1 quotes and index charts, base+2 stock charts,\n"
           "base+3 second stock charts, base+5 fund charts, base+6 technical charts).\n"
           "\n"
           "Options:\n"
           "  --listen HOST       address to listen on (default 127.0.0.1)\n"
           "  --base-port N       first port (default 8610); 0 takes any free ports\n"
           "  --seed N            seed of the simulated market (default 1)\n"
           "  --clock TIME        hold the market at a local time, \"YYYY-MM-DD HH:MM[:SS]\"\n"
           "  --source NAME       where the quotes come from: sim (the simulated market, the default),\n"
           "                      csv (--quotes), yahoo (Yahoo Finance, no key) or finnhub (your key)\n"
           "  --quotes FILE.csv   serve the quotes of this file instead of the simulation (--source csv)\n"
           "  --history DIR       folder of SYMBOL.csv daily histories for the charts (with --quotes)\n"
           "  --latency MS        wait this long before every answer\n"
           "  --fail-rate P       fail this share (0 to 1) of requests: refused, cut off or empty\n"
           "  --threads N         request threads per port: requests worked on at once (default 64);\n"
           "                      connections hold none while they wait for a request or to send\n"
           "  --request-timeout S\n"
           "                      a request must arrive whole within S seconds of its first byte\n"
           "                      (a new connection: of its opening), else it gets 408 and the\n"
           "                      connection closes (default 5)\n"
           "  --keep-alive S      close a connection idle for S seconds between requests (default 5);\n"
           "                      0: one request per connection\n"
           "  --quiet             no access log on standard error\n"
           "  --help              this text\n"
           "  --version           the program's name and version\n"
           "\n"
           "Live sources (--source yahoo or finnhub):\n"
           "  --upstream URL      ask this address instead of the source's own, with the source's\n"
           "                      paths (a mirror, a relay, a test); http:// or https://\n"
           "  --upstream-rate N   at most N upstream requests a second, one at a time (default 2;\n"
           "                      finnhub 1)\n"
           "  --cache-seconds S   keep each answer S seconds: pages asked again within that time\n"
           "                      send nothing upstream (default 60)\n"
           "  --source-wait S     a page waits at most S seconds (0.1 to 50) for the source, then\n"
           "                      answers from what it gave before, or as unknown (default 20)\n"
           "  --upstream-timeout S\n"
           "                      give up one upstream request after S seconds (default 10)\n"
           "  --symbol-map FILE   CSV lines OURS,THEIRS: the source's symbol for one of yours\n"
           "                      (INDU,^DJI); read before the built-in index map\n"
           "  --api-key-file FILE the finnhub key (else the environment's TAVRIN_FINNHUB_KEY; never\n"
           "                      on the command line)\n"
           "  --check SYMBOL...   ask the source once for each symbol, print what came back, and\n"
           "                      exit: 0 when every symbol came back, 1 otherwise\n";
}

// The version macro is joined to the surrounding literals at compile time by string-literal
// concatenation, so it must expand to a string literal.
std::string VersionText()
{
    return "tavrin-services (Tavrin) " TAVRIN_SERVICES_VERSION "\n";
}

// Returns the options, or an empty result with error set at the first fault; error is not touched
// on success. --help and --version only set flags, so the arguments after them are still parsed
// and checked, and the caller decides what to do with the flags.
std::optional<SOptions> ParseOptions(const std::vector<std::string>& args, std::string& error)
{
    SOptions options;
    SSourceOptions& source = options.m_source;
    // Records an explicit --source, so that a conflicting --quotes is reported rather than
    // silently switching the source to csv.
    bool sourceGiven = false;
    // Kept in the order given, so the cross-check below names the first live-only option that
    // appeared.
    std::vector<std::string> liveOptions; // given, and meaningful for a live source only
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Takes the next argument as the value and moves i past it. Any next argument is taken,
        // even one that begins with "--", so "--listen --quiet" listens on "--quiet".
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        // Reads a value and checks it with WholeNumber. On a bad value the error names both bounds
        // and echoes the text; a missing value keeps the message value() wrote.
        const auto number = [&](long long low, long long high) -> std::optional<long long> {
            const auto text = value();
            if (!text)
                return std::nullopt;
            const auto n = WholeNumber(*text, low, high);
            if (!n)
                error = name + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                        ", not \"" + *text + "\"";
            return n;
        };
        if (name == "--help" || name == "-h") {
            options.m_bHelp = true;
        } else if (name == "--version") {
            options.m_bVersion = true;
        } else if (name == "--quiet") {
            options.m_server.m_bQuiet = true;
        } else if (name == "--listen") {
            const auto host = value();
            if (!host)
                return std::nullopt;
            if (host->empty()) {
                error = "--listen needs an address";
                return std::nullopt;
            }
            options.m_server.m_strHost = *host;
        } else if (name == "--base-port") {
            // The upper bound keeps every role's port within 65535, since the last port is base +
            // kRoleCount - 1. With a kRoleCount of 7, for example, the highest base is 65535 - 6 =
            // 65529.
            const auto n = number(0, 65535 - (kRoleCount - 1));
            if (!n)
                return std::nullopt;
            options.m_server.m_nBasePort = static_cast<int>(*n);
        } else if (name == "--seed") {
            // The cap of 9e18 lies below the largest long long, so the cast to the unsigned seed
            // keeps its value. The same seed is copied into the fault settings.
            const auto n = number(0, 9000000000000000000LL);
            if (!n)
                return std::nullopt;
            options.m_nSeed = static_cast<std::uint64_t>(*n);
            options.m_server.m_faults.m_nSeed = options.m_nSeed;
        } else if (name == "--clock") {
            const auto text = value();
            if (!text)
                return std::nullopt;
            // LocalTimeOf refuses any year before 1980, which is what the error message below
            // promises.
            options.m_fixedClock = LocalTimeOf(*text);
            if (!options.m_fixedClock) {
                error = "--clock takes a local time from 1980 on as \"YYYY-MM-DD HH:MM[:SS]\", not \"" + *text + "\"";
                return std::nullopt;
            }
        } else if (name == "--source") {
            const auto text = value();
            if (!text)
                return std::nullopt;
            bool known = false;
            // Every kind is compared with its SourceName, so the accepted spellings are exactly
            // those names, matched case-sensitively. A repeated --source keeps the last one given.
            for (ESource kind : { ESource::Sim, ESource::Csv, ESource::Yahoo, ESource::Finnhub }) {
                if (*text == SourceName(kind)) {
                    source.m_source = kind;
                    known = true;
                }
            }
            if (!known) {
                error = "--source takes sim, csv, yahoo or finnhub, not \"" + *text + "\"";
                return std::nullopt;
            }
            sourceGiven = true;
        } else if (name == "--upstream") {
            const auto text = value();
            if (!text)
                return std::nullopt;
            const auto address = BaseAddress(*text);
            if (!address) {
                error = "--upstream takes an address such as https://HOST[:PORT][/PATH], not \"" + *text + "\"";
                return std::nullopt;
            }
            source.m_strUpstream = *address;
            liveOptions.push_back(name);
        } else if (name == "--upstream-rate" || name == "--source-wait" || name == "--upstream-timeout") {
            const auto text = value();
            if (!text)
                return std::nullopt;
            // Bounds by option: --source-wait 0.1 to 50, --upstream-rate 0.001 to 1e6, and
            // --upstream-timeout 0.1 to 600.
            const double low = name == "--source-wait" ? 0.1 : name == "--upstream-rate" ? 0.001 : 0.1;
            const double high = name == "--source-wait" ? 50 : name == "--upstream-rate" ? 1e6 : 600;
            const auto n = DecimalNumber(*text, low, high);
            if (!n) {
                // %g keeps the bounds short in the message; 1e6, for example, prints as "1e+06"
                // and 0.001 as "0.001".
                char range[64];
                std::snprintf(range, sizeof range, "%g to %g", low, high);
                error = name + " takes a number from " + range + ", not \"" + *text + "\"";
                return std::nullopt;
            }
            if (name == "--upstream-rate")
                source.m_rate = *n;
            else if (name == "--source-wait")
                source.m_dWaitSeconds = *n;
            else
                source.m_dTimeoutSeconds = *n;
            liveOptions.push_back(name);
        } else if (name == "--cache-seconds") {
            // The cache time can range from 0 up to 86400 seconds, one day.
            const auto n = number(0, 86400);
            if (!n)
                return std::nullopt;
            source.m_nCacheSeconds = static_cast<int>(*n);
            liveOptions.push_back(name);
        } else if (name == "--symbol-map" || name == "--api-key-file") {
            const auto path = value();
            if (!path)
                return std::nullopt;
            if (path->empty()) {
                error = name + " needs a file";
                return std::nullopt;
            }
            (name == "--symbol-map" ? source.m_strSymbolMap : source.m_strApiKeyFile) = *path;
            liveOptions.push_back(name);
        } else if (name == "--check") {
            source.m_bCheck = true;
            // Takes each following argument up to the next one beginning with "--", so a symbol
            // starting with a single '-' is still taken. A repeated --check appends to the same
            // list.
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
                source.m_checkSymbols.push_back(args[++i]);
            if (source.m_checkSymbols.empty()) {
                error = "--check needs one symbol or more";
                return std::nullopt;
            }
            liveOptions.push_back(name);
        } else if (name == "--quotes") {
            const auto path = value();
            if (!path)
                return std::nullopt;
            options.m_strQuotesFile = *path;
        } else if (name == "--history") {
            const auto path = value();
            if (!path)
                return std::nullopt;
            options.m_strHistoryDir = *path;
        } else if (name == "--latency") {
            const auto n = number(0, 600000);
            if (!n)
                return std::nullopt;
            options.m_server.m_faults.m_nLatencyMs = static_cast<int>(*n);
        } else if (name == "--fail-rate") {
            const auto text = value();
            if (!text)
                return std::nullopt;
            // rate starts at -1 and used is set to 0 after a throw. Any non-empty bad text
            // therefore fails the length test, and empty text fails the range test. The negated
            // comparison also refuses NaN.
            std::size_t used = 0;
            double rate = -1;
            try {
                rate = std::stod(*text, &used);
            } catch (...) {
                used = 0;
            }
            if (used != text->size() || !(rate >= 0 && rate <= 1)) {
                error = "--fail-rate takes a share from 0 to 1, not \"" + *text + "\"";
                return std::nullopt;
            }
            options.m_server.m_faults.m_dFailRate = rate;
        } else if (name == "--threads") {
            // At least one thread per port and at most 1024.
            const auto n = number(1, 1024);
            if (!n)
                return std::nullopt;
            options.m_server.m_limits.m_nThreads = static_cast<int>(*n);
        } else if (name == "--request-timeout") {
            const auto n = number(1, 3600);
            if (!n)
                return std::nullopt;
            options.m_server.m_limits.m_requestTimeout = std::chrono::seconds(*n);
        } else if (name == "--keep-alive") {
            // Unlike the request timeout, 0 is accepted here; the usage text gives it as one
            // request per connection.
            const auto n = number(0, 3600);
            if (!n)
                return std::nullopt;
            options.m_server.m_limits.m_keepAliveTimeout = std::chrono::seconds(*n);
        } else if (name.rfind("-", 0) == 0) {
            error = "unknown option \"" + name + "\" (see --help)";
            return std::nullopt;
        } else {
            // Not echoed: a stray argument may be a secret typed in the wrong place.
            error = "unexpected argument " + std::to_string(i + 1) + " (options begin with --; see --help)";
            return std::nullopt;
        }
    }
    // The cross-checks run after every argument is read, so options may appear in any order.
    if (!options.m_strHistoryDir.empty() && options.m_strQuotesFile.empty()) {
        error = "--history goes with --quotes";
        return std::nullopt;
    }
    // A quotes file implies the csv source. An explicit --source other than csv conflicts with it
    // instead of being overridden.
    if (!options.m_strQuotesFile.empty()) {
        if (sourceGiven && source.m_source != ESource::Csv) {
            error = "--quotes goes with --source csv, not --source " + std::string(SourceName(source.m_source));
            return std::nullopt;
        }
        source.m_source = ESource::Csv;
    } else if (source.m_source == ESource::Csv) {
        error = "--source csv needs --quotes FILE.csv";
        return std::nullopt;
    }
    // Live-only options under sim or csv fail here, naming the first one given: "--source sim
    // --cache-seconds 30" reports --cache-seconds.
    if (!source.IsLive() && !liveOptions.empty()) {
        error = liveOptions.front() + " goes with --source yahoo or finnhub";
        return std::nullopt;
    }
    // Needed on top of the live check, because a key file would otherwise pass with the other live
    // source.
    if (!source.m_strApiKeyFile.empty() && source.m_source != ESource::Finnhub) {
        error = "--api-key-file goes with --source finnhub";
        return std::nullopt;
    }
    // A fixed clock is kept for sim and csv only, since it holds the simulated market.
    if (source.IsLive() && options.m_fixedClock) {
        error = "--clock holds the simulated market; it does not go with --source " +
                std::string(SourceName(source.m_source));
        return std::nullopt;
    }
    return options;
}
