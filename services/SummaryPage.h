#pragma once
// The market summary pages: "Market Summary", the exchange's name (and no other
// exchange's name), and three sections "Top 10 <exchange> Volume Leaders",
// "... Percentage Gainers" and "... Percentage Losers" of exactly ten rows each.
// A row marks its symbol with "TICKER=", its last price and volume with a FONT
// SIZE=-1 element, change and percentage change with "font color=" elements; the
// price and the change follow a blank.

#include "services/Market.h"

#include <optional>
#include <string>
#include <vector>

constexpr std::size_t kSummaryRows = 10;

struct SSummaryLists {
    std::vector<SQuote> m_volume;
    std::vector<SQuote> m_gainers;
    std::vector<SQuote> m_losers;
};

// The three top-ten lists of the exchange's stocks (ties go by symbol). Fewer than
// ten stocks give shorter lists.
SSummaryLists RankSummary(std::vector<SQuote> quotes);

// The exchange for a summary page name ("nyset.html" ...), if it is one.
std::optional<EListing> SummaryExchangeOf(std::string_view pageName);

std::string WriteSummaryPage(EListing exchange, const SSummaryLists& lists, int day, int minuteOfDay);
