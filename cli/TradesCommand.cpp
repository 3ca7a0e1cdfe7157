// trades: a portfolio's trades in date order with the gain of every sell, as the Trade
// Details dialog lists them. Nothing is saved.

#include <algorithm>
#include <cstdio>

#include "cli/Commands.h"
#include "cli/MessageLog.h"
#include "cli/PortfolioRunner.h"
#include "cli/TradeReport.h"
#include "trading/TradeGains.h"

namespace {

const char kTradesUsage[] = "tavrin-cli trades FILE [SYMBOL...] [--json | --csv]";

} // namespace

int RunTradesCommand(const CommandArgs& args)
{
    std::string path;
    std::vector<std::string> symbols;
    ETradesFormat format = ETradesFormat::Text;
    for (const std::string& arg : args) {
        if (arg == "--json" || arg == "--csv") {
            const ETradesFormat chosen = arg == "--json" ? ETradesFormat::Json : ETradesFormat::Csv;
            if (format != ETradesFormat::Text && format != chosen)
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
    if (const int status = CPortfolioRunner(path).Read(doc))
        return status;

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

    CTradesWriter writer(stdout, format);
    for (CStkTicker* ticker : chosen) {
        SortAndComputeGains(*ticker);
        writer.Add(*ticker);
    }
    if (!writer.Finish()) {
        std::fprintf(stderr, "tavrin-cli: the trades could not be written to standard output\n");
        return kExitFailed;
    }
    return kExitOk;
}
