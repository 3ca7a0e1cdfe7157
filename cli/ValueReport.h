#pragma once
// The values of a portfolio's positions as a table: symbol, shares, last, market value,
// cost, unrealized gain and day change, and a total line.

#include <string>

#include "cli/TextTable.h"
#include "trading/Valuation.h"

std::string ValueTable(const CPortfolioValue& value);

// The quotes table of refresh, and, when any ticker has shares on hand, four more
// columns (shares, market value, day change, unrealized gain) and a total line.
std::string QuoteValueTable(const CTavrinDoc& doc, const CQuoteLayout& layout = {});
