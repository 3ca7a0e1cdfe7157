/*
 * Builds the market that the options select, and reports on live sources. MakeMarket returns the
 * simulation or a loaded file market at once. For Yahoo or Finnhub it starts from that source's
 * built-in symbol map, adds the user's map file and turns the pacing and timing options into
 * SLiveSettings. Yahoo then gets a cache folder and Finnhub a key, and the setup is logged. Every
 * failure comes back as an SMadeMarket holding an error and exit code instead of a market.
 */
#include "services/Sources.h"

#include "services/FileMarket.h"
#include "services/FinnhubMarket.h"
#include "services/SimMarket.h"
#include "services/Text.h"
#include "services/YahooMarket.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing or unopenable file gives nullopt; an empty file gives an empty string.
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}

SMadeMarket Failure(std::string error, int code)
{
    // A result with no market, only the reason and the exit code.
    SMadeMarket made;
    made.m_strError = std::move(error);
    made.m_nExitCode = code;
    return made;
}

// The cache folder of a source: its own name, and for another address than the
// source's own, that address too, so that a mirror's or a test's data never mixes
// with the source's.
std::string CacheFolderOf(const std::string& source, const std::string& upstream)
{
    const std::string root = UserCacheFolder();
    // Without a user cache folder, the result is empty.
    if (root.empty())
        return {};
    if (upstream.empty())
        return root + "/" + source;
    std::string tag;
    for (const char c : upstream.substr(upstream.find("://") + 3))
        tag += std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ? c : '_';
    return root + "/" + source + "@" + tag;
}

// The Finnhub key: the key file's first line, else the environment's variable.
std::optional<std::string> FinnhubKey(const SSourceOptions& source, std::ostream& log,
                                      const std::function<const char*(const char*)>& environment, std::string& error,
                                      int& code)
{
    std::string key;
    // A key file takes precedence over the environment. A file that cannot be read, or whose first
    // line is not a key, fails with exit code 1.
    if (!source.m_strApiKeyFile.empty()) {
        const auto text = ReadWholeFile(source.m_strApiKeyFile);
        if (!text) {
            error = source.m_strApiKeyFile + ": cannot be read";
            code = 1;
            return std::nullopt;
        }
        key = std::string(Trim(std::string_view(*text).substr(0, text->find('\n'))));
        struct stat info { };
        // Group or other permission bits only draw a warning; the key is still used.
        if (stat(source.m_strApiKeyFile.c_str(), &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            log << ("tavrin-services: " + source.m_strApiKeyFile +
                    " can be read by other users; keep your key to yourself: chmod 600 it\n")
                << std::flush;
        if (!IsApiKey(key)) {
            error = source.m_strApiKeyFile + ": the first line is not a key (letters, digits and - _ .)";
            code = 1;
            return std::nullopt;
        }
        return key;
    }
    // With no environment function the process environment is read through getenv. An unset or
    // empty variable is a usage fault with exit code 2.
    const char* variable = environment ? environment(kFinnhubKeyVariable) : std::getenv(kFinnhubKeyVariable);
    if (!variable || !*variable) {
        error = "--source finnhub needs your key: --api-key-file FILE or the environment's " +
                std::string(kFinnhubKeyVariable);
        code = 2;
        return std::nullopt;
    }
    // The variable's value is trimmed before it is checked.
    key = std::string(Trim(variable));
    if (!IsApiKey(key)) {
        error = std::string(kFinnhubKeyVariable) + " does not hold a key (letters, digits and - _ .)";
        code = 1;
        return std::nullopt;
    }
    return key;
}

std::string FieldText(const std::string& value)
{
    // Fields the source could not fill are printed as n/a.
    return value == kMissingValue ? "n/a" : value;
}

} // namespace

SMadeMarket MakeMarket(const SOptions& options, std::ostream& log,
                       const std::function<const char*(const char*)>& environment)
{
    SMadeMarket made;
    const SSourceOptions& source = options.m_source;
    switch (source.m_source) {
    case ESource::Sim: made.m_market = std::make_shared<CSimMarket>(options.m_nSeed); return made;
    case ESource::Csv: {
        auto fileMarket = std::make_shared<CFileMarket>(options.m_strQuotesFile, options.m_strHistoryDir, log);
        std::string error;
        if (!fileMarket->Load(error))
            return Failure(error, 1);
        made.m_market = fileMarket;
        return made;
    }
    // Both live sources fall through to the shared setup below.
    case ESource::Yahoo:
    case ESource::Finnhub: break;
    }

    CSymbolMap symbols = source.m_source == ESource::Yahoo ? CSymbolMap::Yahoo() : CSymbolMap::Finnhub();
    // The map file's entries are added on top of the source's built-in map, and any error it
    // reports follows the file name.
    if (!source.m_strSymbolMap.empty()) {
        const auto text = ReadWholeFile(source.m_strSymbolMap);
        if (!text)
            return Failure(source.m_strSymbolMap + ": cannot be read", 1);
        if (const auto error = symbols.AddMapFile(*text))
            return Failure(source.m_strSymbolMap + " " + *error, 1);
    }
    SLiveSettings settings;
    settings.m_strBaseUrl = source.m_strUpstream;
    settings.m_dRate = source.Rate();
    settings.m_cacheTime = std::chrono::seconds(source.m_nCacheSeconds);
    // Seconds become whole milliseconds, truncated, so 2.5 s becomes 2500 ms.
    settings.m_wait = std::chrono::milliseconds(static_cast<long long>(source.m_dWaitSeconds * 1000));
    settings.m_timeout = std::chrono::milliseconds(static_cast<long long>(source.m_dTimeoutSeconds * 1000));

    std::shared_ptr<CLiveMarket> live;
    if (source.m_source == ESource::Yahoo) {
        live = std::make_shared<CYahooMarket>(settings, std::move(symbols),
                                              CacheFolderOf("yahoo", source.m_strUpstream), log);
    } else {
        std::string error;
        int code = 0;
        const auto key = FinnhubKey(source, log, environment, error, code);
        // A missing or bad key ends setup with FinnhubKey's error and exit code.
        if (!key)
            return Failure(error, code);
        live = std::make_shared<CFinnhubMarket>(settings, std::move(symbols), *key, log);
    }
    char rate[32];
    // %g drops trailing zeros, so a rate of 2 prints as 2 and a rate of 0.5 as 0.5.
    std::snprintf(rate, sizeof rate, "%g", settings.m_dRate);
    log << ("tavrin-services: quotes from " + live->SourceName() + " (" +
            (source.m_strUpstream.empty() ? std::string("its own address") : source.m_strUpstream) + "), at most " +
            rate + " upstream requests a second, each answer kept " + std::to_string(source.m_nCacheSeconds) + " s\n")
        << std::flush;
    // Both pointers share one object, so a caller can pass the live one to RunCheck.
    made.m_live = live;
    made.m_market = live;
    return made;
}

int RunCheck(CLiveMarket& market, const std::vector<std::string>& symbols, std::ostream& out)
{
    const auto checked = market.Check(symbols);
    bool every = true;
    for (const auto& check : checked) {
        std::string line = check.m_strSymbol;
        // The asked name is shown only when it differs from the symbol, which is the case when the
        // symbol map sent another name upstream.
        if (!check.m_strAsked.empty() && check.m_strAsked != check.m_strSymbol)
            line += " (" + check.m_strAsked + ")";
        if (check.m_quote) {
            const SQuote& q = *check.m_quote;
            line += "  last " + q.m_strLast + "  change " + FieldText(q.m_strChange) + "  high " +
                    FieldText(q.m_strHigh) + "  low " + FieldText(q.m_strLow) + "  volume " + FieldText(q.m_strVolume) +
                    "  time " + FormatLongDate(q.m_nDay) + " " + FormatClock(q.m_nMinuteOfDay) + "  " +
                    q.m_instrument.m_strName;
        } else {
            // One failed symbol is enough to make the result 1.
            every = false;
            line += "  " + check.m_strWhy;
        }
        out << line << "\n";
    }
    out << std::flush;
    return every ? 0 : 1;
}
