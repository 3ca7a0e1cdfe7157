#pragma once
// Entering one trade as the trade dialog's fields and its Apply button do: the amount
// as the user types, the check against the shares on hand, and appending the trade.

#include <cstdint>
#include <optional>

#include "document/TavrinDoc.h"

// The fields of one trade as typed (or as the command line gives them).
struct CTradeEntry {
    CString m_strDate;
    CString m_strPrice;
    CString m_strShares;
    CString m_strCommission;
    CString m_strAmount;
    std::int32_t m_nBuySell = -1; // 0 buy, 1 sell, -1 not chosen yet
};

// The text shown when a sell asks for more shares than the ticker holds.
inline constexpr const char kSellTooManyMessage[] = "You cannot sell more than you have";

// The amount of the trade, "$" and two decimals (cut, not rounded): shares times price
// (read as a fraction or a decimal), plus the commission for a buy, minus it for a sell.
// The commission is read as a plain decimal number ("9 1/2" counts as 9). Nothing when
// the price or the shares are empty: the amount shown stays as it was.
std::optional<CString> ComputeAmount(const CTradeEntry& entry);

// TRUE when selling these shares would sell more than the ticker holds. The counts are
// compared as unsigned numbers, so a negative count always exceeds the holding.
bool ExceedsSharesOnHand(const CStkTicker& ticker, const CString& shares);

enum class ETradeResult {
    Recorded,    // appended; the shares on hand changed and the document is modified
    SellRefused, // a sell of more than the shares on hand: show kSellTooManyMessage
    NoTradeKind, // neither buy nor sell chosen: nothing to record
};

// Apply: appends a trade made of the entry's texts, exactly as typed (the amount as last
// computed, empty if none was), to the ticker's trades; a sell takes its shares from the
// shares on hand and a buy adds them; the document is marked modified. A refused sell
// changes nothing.
ETradeResult AppendTrade(CTavrinDoc& doc, CStkTicker& ticker, const CTradeEntry& entry);
