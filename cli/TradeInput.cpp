#include "cli/TradeInput.h"

#include <cctype>
#include <string_view>

#include "document/PriceNumber.h"
#include "platform/Numbers.h"
#include "trading/TradeDates.h"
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

std::optional<CTradeEntry> ReadTradeInput(const CTradeInput& input, std::string& refusal)
{
    const auto refuse = [&refusal](std::string text) {
        refusal = std::move(text);
        return std::nullopt;
    };
    if (input.side != "buy" && input.side != "sell")
        return refuse("the trade must be buy or sell, not " + input.side);
    if (!input.shares || !IsShareCount(*input.shares))
        return refuse("--shares needs a whole number of shares above 0" +
                      (input.shares ? ", not " + *input.shares : std::string()));
    if (!input.price || !IsPriceText(*input.price))
        return refuse("--price needs a price such as 12, 12.375 or \"12 3/8\"" +
                      (input.price ? ", not " + *input.price : std::string()));
    // The commission is read as a plain number (a fraction would count as its whole part).
    if (input.commission && !input.commission->empty() && !IsDecimal(*input.commission))
        return refuse("--commission needs an amount such as 9.95, not " + *input.commission);
    std::optional<CString> date = input.date ? StoredTradeDate(*input.date) : TodayTradeDate();
    if (!date)
        return refuse("--date needs a date that exists, such as 05/14/97, 05/14/1997 or 1997-05-14, not " +
                      *input.date);

    CTradeEntry entry;
    entry.m_nBuySell = input.side == "sell" ? 1 : 0;
    entry.m_strDate = *date;
    entry.m_strPrice = *input.price;
    entry.m_strShares = *input.shares;
    entry.m_strCommission = input.commission.value_or("");
    entry.m_strAmount = ComputeAmount(entry).value_or(CString());
    return entry;
}

const CTradeInf* RecordTrade(CTavrinDoc& doc, CStkTicker& ticker, const CTradeEntry& entry)
{
    // The shares on hand as the Trade Details dialog computes them before it opens the
    // Trade dialog.
    SortAndComputeGains(ticker);
    if (AppendTrade(doc, ticker, entry) == ETradeResult::SellRefused)
        return nullptr;
    const CTradeInf* recorded = ticker.m_arrTrades.back().get();
    // As the Trade Details dialog shows the ticker again when the Trade dialog closes:
    // the new trade takes its place by date and a sell gets its gain.
    SortAndComputeGains(ticker);
    return recorded;
}
