// trades: a portfolio's trades in date order with the gain of every sell, as the Trade
// Details dialog lists them. Nothing is saved.

#include <algorithm>
#include <cstdio>

#include "cli/CliCommand.h"
#include "cli/MessageLog.h"
#include "cli/PortfolioRunner.h"
#include "cli/TradeReport.h"
#include "trading/TradeGains.h"

int RunTradesCommand(const CCliCall& call)
{
    const std::vector<std::string>& words = call.line.m_words;
    // The two format flags are checked before the file word. Either flag alone picks its format;
    // with neither, the text table is used.
    if (call.line.Has("--json") && call.line.Has("--csv"))
        return call.UsageError("--json and --csv cannot be given together");
    const ETradesFormat format = call.line.Has("--json")  ? ETradesFormat::Json
                                 : call.line.Has("--csv") ? ETradesFormat::Csv
                                                          : ETradesFormat::Text;
    if (words.empty())
        return call.UsageError("no file given");
    for (const std::string& word : words)
        if (word.empty())
            return call.UsageError(&word == &words[0] ? "an empty file name" : "an empty symbol");
    const std::string& path = words[0];
    const std::vector<std::string> symbols(words.begin() + 1, words.end());

    CMessageLog log;
    CTavrinDoc doc;
    // Read's nonzero status is returned as it is.
    if (const int status = CPortfolioRunner(call, path).Read(doc))
        return status;

    std::vector<CStkTicker*> chosen;
    // With no symbols, every ticker is chosen in portfolio order. Named symbols keep the order
    // given, and a symbol named twice is listed once.
    if (symbols.empty()) {
        for (const auto& ticker : doc.m_arrTickers)
            chosen.push_back(ticker.get());
    }
    bool unknown = false;
    // Every unknown symbol is reported before the command fails, and nothing is written to
    // standard output in that case.
    for (const std::string& symbol : symbols) {
        CStkTicker* ticker = doc.FindTypedTicker(symbol.c_str());
        if (!ticker) {
            std::fprintf(stderr, "tavrin-cli: %s holds no ticker %s\n", path.c_str(), symbol.c_str());
            unknown = true;
        } else if (std::find(chosen.begin(), chosen.end(), ticker) == chosen.end()) {
            chosen.push_back(ticker);
        }
    }
    if (unknown)
        return kExitFailed;

    CTradesWriter writer(stdout, format);
    for (CStkTicker* ticker : chosen) {
        // Each ticker is sorted and its gains computed just before it is written. The document is
        // never saved, so this changes only the copy in memory.
        SortAndComputeGains(*ticker);
        writer.Add(*ticker);
    }
    // Finish is checked even after every Add, because failed writes are only reported there.
    if (!writer.Finish()) {
        std::fprintf(stderr, "tavrin-cli: the trades could not be written to standard output\n");
        return kExitFailed;
    }
    return kExitOk;
}
