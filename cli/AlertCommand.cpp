// alert: the alert dialog's Apply for one symbol of a portfolio, then save.

#include <cstdio>

#include "cli/CliCommand.h"
#include "cli/MessageLog.h"
#include "cli/PortfolioRunner.h"
#include "document/PriceNumber.h"
#include "platform/Utf8.h"
#include "alerts/PriceAlert.h"

int RunAlertCommand(const CCliCall& call)
{
    const std::vector<std::string>& words = call.line.m_words;
    if (words.size() < 2)
        return call.UsageError(words.empty() ? "no file given" : "no symbol given");
    if (words.size() > 2)
        return call.UsageError("more than one symbol given");
    const std::string& path = words[0];
    const std::string& symbol = words[1];
    const std::string* high = call.line.Value("--high");
    const std::string* low = call.line.Value("--low");
    const bool decimals = call.line.Has("--decimals");
    // A target that does not read as a price would read as some other number (a word
    // as 0, which every price reaches): refused before the file is opened.
    CString typedHigh;
    CString typedLow;
    if (high && !ReadPriceTarget(*high, typedHigh))
        return call.UsageError("--high \"" + *high + "\": " + kNotAPriceText);
    if (low && !ReadPriceTarget(*low, typedLow))
        return call.UsageError("--low \"" + *low + "\": " + kNotAPriceText);

    CTavrinDoc doc;
    CMessageLog log;
    std::string report;
    const int status = CPortfolioRunner(call, path).Change(doc, [&](CTavrinDoc& opened) {
        // The price format is not stored: "View Decimals" holds for this run only.
        opened.m_nPriceFormat = decimals ? 1 : 0;
        CStkTicker* ticker = opened.FindTypedTicker(symbol.c_str());
        if (!ticker) {
            std::fprintf(stderr, "tavrin-cli: %s has no ticker %s; nothing was written\n", path.c_str(),
                         symbol.c_str());
            return kExitFailed;
        }
        // An option left out keeps the target the dialog would show.
        const CString targetHigh = high ? typedHigh : ticker->m_strHighTarget;
        const CString targetLow = low ? typedLow : ticker->m_strLowTarget;
        ApplyAlertTargets(opened, *ticker, targetHigh, targetLow);
        report =
            FormatString("%s: high target \"%s\", low target \"%s\", %s\n", TerminalUtf8(ticker->m_strSymbol).c_str(),
                         TerminalUtf8(ticker->m_strHighTarget).c_str(), TerminalUtf8(ticker->m_strLowTarget).c_str(),
                         ticker->m_bAlert ? "alert armed" : "no alert")
                .str();
        return kExitOk;
    });
    // What the band is now, once it is in the file.
    if (status == kExitOk)
        std::fputs(report.c_str(), stdout);
    return status;
}
