#pragma once
// The market summary pages: "Market Summary", the exchange's name (and no other
// exchange's name), and three sections "Top 10 <exchange> Volume Leaders",
// "... Percentage Gainers" and "... Percentage Losers" of ten rows each (fewer
// when the source knows fewer stocks: the client ends a section at the next
// heading).
// A row marks its symbol with "TICKER=", its last price and volume with a FONT
// SIZE=-1 element, change and percentage change with "font color=" elements; the
// price and the change follow a blank.

#include "services/Market.h"

#include <optional>
#include <string>
#include <vector>

// The exchange for a summary page name ("nyset.html" ...), if it is one.
std::optional<EListing> SummaryExchangeOf(std::string_view pageName);

std::string WriteSummaryPage(EListing exchange, const SSummaryLists& lists, int day, int minuteOfDay);
