// trades: a portfolio's trades in date order with the gain of every sell, as the Trade
// Details dialog lists them. Nothing is saved.

#include <algorithm>
#include <cstdio>

#include "cli/Commands.h"
#include "cli/MessageLog.h"
#include "cli/TradeReport.h"
#include "trading/TradeGains.h"

namespace {

const char kTradesUsage[] = "tavrin-cli trades FILE [SYMBOL...] [--json | --csv]";

enum class EFormat { Text, Json, Csv };

} // namespace

int RunTradesCommand(const CommandArgs& args)
{
    std::string path;
    std::vector<std::string> symbols;
    EFormat format = EFormat::Text;
    for (const std::string& arg : args) {
        if (arg == "--json" || arg == "--csv") {
            const EFormat chosen = arg == "--json" ? EFormat::Json : EFormat::Csv;
            if (format != EFormat::Text && format != chosen)
                return UsageError("--json and --csv cannot be given together", kTradesUsage);
            format = chosen;
        } else if (arg.empty()) {
            return UsageError(path.empty() ? "an empty file name" : "an empty symbol", kTradesUsage);
        } else if (arg[0] == '-') {
            return UsageError("unknown option " + arg, kTradesUsage);
        } else if (path.empty()) {
            path = arg;
        } else {
            symbols.push_back(arg);
        }
    }
    if (path.empty())
        return UsageError("no file given", kTradesUsage);

    CMessageLog log;
    CTavrinDoc doc;
    if (!doc.OnOpenDocument(path.c_str()))
        return kExitFailed;

    std::vector<CStkTicker*> chosen;
    if (symbols.empty()) {
        for (const auto& ticker : doc.m_arrTickers)
            chosen.push_back(ticker.get());
    }
    bool unknown = false;
    for (const std::string& symbol : symbols) {
        const std::vector<CStkTicker*> found = FindTickers(doc, symbol);
        if (found.empty()) {
            std::fprintf(stderr, "tavrin-cli: %s holds no ticker %s\n", path.c_str(), symbol.c_str());
            unknown = true;
        }
        for (CStkTicker* ticker : found) {
            if (std::find(chosen.begin(), chosen.end(), ticker) == chosen.end())
                chosen.push_back(ticker);
        }
    }
    if (unknown)
        return kExitFailed;

    std::vector<const CStkTicker*> shown;
    for (CStkTicker* ticker : chosen) {
        SortAndComputeGains(doc, *ticker);
        shown.push_back(ticker);
    }
    switch (format) {
    case EFormat::Text: std::fputs(TradesText(shown).c_str(), stdout); break;
    case EFormat::Json: std::printf("%s\n", TradesJson(shown).c_str()); break;
    case EFormat::Csv: std::fputs(TradesCsv(shown).c_str(), stdout); break;
    }
    return kExitOk;
}
