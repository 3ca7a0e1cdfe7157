#pragma once
// One trade as tavrin-cli takes it, from trade's options or from a line of a CSV file:
// the fields checked before anything is recorded, then recorded as the Trade dialog's
// Apply records it.

#include <optional>
#include <string>

#include "trading/TradeEntry.h"

struct CTradeInput {
    std::string side;                      // "buy" or "sell"
    std::optional<std::string> shares;     // a whole number above 0
    std::optional<std::string> price;      // a price such as 12, 12.375 or "12 3/8"
    std::optional<std::string> commission; // a plain amount; empty or left out: none
    std::optional<std::string> date;       // MM/DD/YY, MM/DD/YYYY or YYYY-MM-DD; left out: today
};

// The entry the input stands for, with its amount computed and its date in the file's
// own form; nothing after saying why in refusal (naming the option, such as "--shares").
std::optional<CTradeEntry> ReadTradeInput(const CTradeInput& input, std::string& refusal);

// Records entry on ticker as the Trade dialog does after Trade Details opened it: the
// shares on hand computed from the trades first, then Apply, then the trades sorted and
// their gains computed again. Returns the trade recorded, or null when a sell asked for
// more shares than the ticker holds.
const CTradeInf* RecordTrade(CTavrinDoc& doc, CStkTicker& ticker, const CTradeEntry& entry);
