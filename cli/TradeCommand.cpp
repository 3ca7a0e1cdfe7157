// trade: one buy or sell recorded as the Trade dialog's Apply records it, then saved.

#include <cstdio>
#include <optional>

#include "cli/CliCommand.h"
#include "cli/MessageLog.h"
#include "cli/PortfolioRunner.h"
#include "cli/TradeInput.h"
#include "cli/TradeReport.h"
#include "platform/Utf8.h"

int RunTradeCommand(const CCliCall& call)
{
    const std::vector<std::string>& words = call.line.m_words;
    const auto given = [&call](const char* option) {
        const std::string* value = call.line.Value(option);
        return value ? std::optional<std::string>(*value) : std::nullopt;
    };
    // Exactly three words are required: file, symbol and side. Shares, price, commission and date
    // come only as options.
    if (words.size() != 3)
        return call.UsageError("trade takes a file, a symbol and buy or sell");
    const std::string& path = words[0];
    const std::string& symbol = words[1];
    if (path.empty() || symbol.empty())
        return call.UsageError("an empty file name or symbol");
    std::string refusal;
    // All options are checked before the portfolio is opened, so a bad value ends the command
    // before anything is read or changed.
    const std::optional<CTradeEntry> entry = ReadTradeInput(
        { words[2], given("--shares"), given("--price"), given("--commission"), given("--date") }, refusal);
    if (!entry)
        return call.UsageError(refusal);

    CMessageLog log;
    CTavrinDoc doc;
    std::string report;
    // The report is built inside the change but printed only when Change returns kExitOk as a
    // whole. A failure later in the runner therefore prints nothing.
    const int status = CPortfolioRunner(call, path).Change(doc, [&](CTavrinDoc& opened) {
        CStkTicker* ticker = opened.FindTypedTicker(symbol.c_str());
        if (!ticker) {
            std::fprintf(stderr, "tavrin-cli: %s holds no ticker %s\n", path.c_str(), symbol.c_str());
            return kExitFailed;
        }
        const CTradeInf* recorded = RecordTrade(opened, *ticker, *entry);
        if (!recorded) {
            // A sell for more shares than the ticker holds goes through the message box call and
            // fails the command.
            AfxMessageBox(kSellTooManyMessage, MB_OK);
            return kExitFailed;
        }
        // The shares on hand are read after RecordTrade has recorded the trade, so they include
        // it.
        report = TradeRowText(*recorded);
        // The symbol is escaped for the terminal, as table cells are.
        report += FormatString("%s - Shares on Hand: %u\n", TerminalUtf8(ticker->m_strSymbol).c_str(),
                               ticker->m_nSharesOnHand)
                      .str();
        return kExitOk;
    });
    // The trade as recorded, once it is in the file.
    if (status == kExitOk)
        std::fputs(report.c_str(), stdout);
    return status;
}
