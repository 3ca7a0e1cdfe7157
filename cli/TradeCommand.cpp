// trade: one buy or sell recorded as the Trade dialog's Apply records it, then saved.

#include <cctype>
#include <cstdio>
#include <optional>
#include <string_view>

#include "cli/CliCommand.h"
#include "cli/MessageLog.h"
#include "cli/PortfolioRunner.h"
#include "cli/TradeReport.h"
#include "document/PriceNumber.h"
#include "platform/Numbers.h"
#include "platform/Utf8.h"
#include "trading/TradeDates.h"
#include "trading/TradeEntry.h"
#include "trading/TradeGains.h"

namespace {

// Takes a run of 1 to maxDigits decimal digits from the front of text.
std::optional<std::string_view> TakeDigits(std::string_view& text, std::size_t maxDigits = 9)
{
    std::size_t n = 0;
    while (n < text.size() && std::isdigit(static_cast<unsigned char>(text[n])))
        ++n;
    if (n == 0 || n > maxDigits)
        return std::nullopt;
    std::string_view digits = text.substr(0, n);
    text.remove_prefix(n);
    return digits;
}

bool TakeChar(std::string_view& text, char c)
{
    if (text.empty() || text[0] != c)
        return false;
    text.remove_prefix(1);
    return true;
}

// A decimal number: "12", "12.375", ".5".
bool IsDecimal(std::string_view text)
{
    const bool whole = TakeDigits(text).has_value();
    if (TakeChar(text, '.'))
        return TakeDigits(text).has_value() && text.empty();
    return whole && text.empty();
}

bool IsShareCount(std::string_view text)
{
    std::string_view rest = text;
    return TakeDigits(rest) && rest.empty() && AtoI(text) > 0;
}

} // namespace

int RunTradeCommand(const CCliCall& call)
{
    const std::vector<std::string>& words = call.line.m_words;
    const auto given = [&call](const char* option) {
        const std::string* value = call.line.Value(option);
        return value ? std::optional<std::string>(*value) : std::nullopt;
    };
    const std::optional<std::string> shares = given("--shares"), price = given("--price"),
                                     commission = given("--commission"), date = given("--date");
    if (words.size() != 3)
        return call.UsageError("trade takes a file, a symbol and buy or sell");
    const std::string& path = words[0];
    const std::string& symbol = words[1];
    if (path.empty() || symbol.empty())
        return call.UsageError("an empty file name or symbol");
    if (words[2] != "buy" && words[2] != "sell")
        return call.UsageError("the trade must be buy or sell, not " + words[2]);
    if (!shares || !IsShareCount(*shares))
        return call.UsageError("--shares needs a whole number of shares above 0" + (shares ? ", not " + *shares : ""));
    if (!price || !IsPriceText(*price))
        return call.UsageError("--price needs a price such as 12, 12.375 or \"12 3/8\"" + (price ? ", not " + *price : ""));
    // The commission is read as a plain number (a fraction would count as its whole part).
    if (commission && !IsDecimal(*commission))
        return call.UsageError("--commission needs an amount such as 9.95, not " + *commission);
    if (date && !IsTradeDate(*date))
        return call.UsageError("--date needs a date that exists, such as 05/14/97 or 05/14/1997, not " + *date);

    CMessageLog log;
    CTavrinDoc doc;
    std::string report;
    const int status = CPortfolioRunner(call, path).Change(doc, [&](CTavrinDoc& opened) {
        const std::vector<CStkTicker*> found = FindTickers(opened, symbol);
        if (found.empty()) {
            std::fprintf(stderr, "tavrin-cli: %s holds no ticker %s\n", path.c_str(), symbol.c_str());
            return kExitFailed;
        }
        CStkTicker& ticker = *found.front();
        // The shares on hand as the Trade Details dialog computes them before it opens the
        // Trade dialog.
        SortAndComputeGains(ticker);

        CTradeEntry entry;
        entry.m_nBuySell = words[2] == "sell" ? 1 : 0;
        entry.m_strDate = date ? CString(*date) : TodayTradeDate();
        entry.m_strPrice = *price;
        entry.m_strShares = *shares;
        entry.m_strCommission = commission.value_or("");
        entry.m_strAmount = ComputeAmount(entry).value_or(CString());
        if (AppendTrade(opened, ticker, entry) == ETradeResult::SellRefused) {
            AfxMessageBox(kSellTooManyMessage, MB_OK);
            return kExitFailed;
        }
        const CTradeInf* recorded = ticker.m_arrTrades.back().get();
        // As the Trade Details dialog shows the ticker again when the Trade dialog closes:
        // the new trade takes its place by date and a sell gets its gain.
        SortAndComputeGains(ticker);
        report = TradeRowText(*recorded);
        report += FormatString("%s - Shares on Hand: %u\n", TerminalUtf8(ticker.m_strSymbol.str()).c_str(),
                               ticker.m_nSharesOnHand).str();
        return kExitOk;
    });
    // The trade as recorded, once it is in the file.
    if (status == kExitOk)
        std::fputs(report.c_str(), stdout);
    return status;
}
