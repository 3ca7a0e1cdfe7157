// alert: the alert dialog's Apply for one symbol of a portfolio, then save.

#include <cstdio>

#include "cli/Commands.h"
#include "cli/MessageLog.h"
#include "cli/PortfolioRunner.h"
#include "document/PriceNumber.h"
#include "quotes/PriceAlert.h"

namespace {
const char kAlertUsage[] = "tavrin-cli alert FILE SYMBOL [--high TEXT] [--low TEXT] [--decimals]";
}

int RunAlertCommand(const CommandArgs& args)
{
    std::string path;
    std::string symbol;
    const std::string* high = nullptr;
    const std::string* low = nullptr;
    bool decimals = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--high" || arg == "--low") {
            if (++i == args.size())
                return UsageError(arg + " needs a target price (an empty one clears it)", kAlertUsage);
            (arg == "--high" ? high : low) = &args[i];
        } else if (arg == "--decimals") {
            decimals = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return UsageError("unknown option " + arg, kAlertUsage);
        } else if (path.empty()) {
            path = arg;
        } else if (symbol.empty()) {
            symbol = arg;
        } else {
            return UsageError("more than one symbol given", kAlertUsage);
        }
    }
    if (path.empty() || symbol.empty())
        return UsageError(path.empty() ? "no file given" : "no symbol given", kAlertUsage);
    // A target that does not read as a price would read as some other number (a word
    // as 0, which every price reaches): refused before the file is opened.
    CString typedHigh;
    CString typedLow;
    if (high && !ReadPriceTarget(*high, typedHigh))
        return UsageError("--high \"" + *high + "\": " + kNotAPriceText, kAlertUsage);
    if (low && !ReadPriceTarget(*low, typedLow))
        return UsageError("--low \"" + *low + "\": " + kNotAPriceText, kAlertUsage);

    CTavrinDoc doc;
    CMessageLog log;
    std::string report;
    const int status = CPortfolioRunner(path).Change(doc, [&](CTavrinDoc& opened) {
        // The price format is not stored: "View Decimals" holds for this run only.
        opened.m_nPriceFormat = decimals ? 1 : 0;
        // Every row of the symbol, as the dialog would list each of them.
        for (const auto& ticker : opened.m_arrTickers) {
            if (ticker->m_strSymbol != symbol.c_str())
                continue;
            // An option left out keeps the target the dialog would show.
            const CString targetHigh = high ? typedHigh : ticker->m_strHighTarget;
            const CString targetLow = low ? typedLow : ticker->m_strLowTarget;
            ApplyAlertTargets(opened, *ticker, targetHigh, targetLow);
            report += FormatString("%s: high target \"%s\", low target \"%s\", %s\n", ticker->m_strSymbol.c_str(),
                ticker->m_strHighTarget.c_str(), ticker->m_strLowTarget.c_str(),
                ticker->m_bAlert ? "alert armed" : "no alert").str();
        }
        if (report.empty()) {
            std::fprintf(stderr, "tavrin-cli: %s has no ticker %s; nothing was written\n", path.c_str(), symbol.c_str());
            return kExitFailed;
        }
        return kExitOk;
    });
    // What the band is now, once it is in the file.
    if (status == kExitOk)
        std::fputs(report.c_str(), stdout);
    return status;
}
