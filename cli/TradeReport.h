#pragma once
// A portfolio's trades as tavrin-cli prints them: the seven cells of the Trade Details
// list per trade, as a table, as JSON or as CSV.

#include <string>
#include <vector>

#include "document/TavrinDoc.h"

// The tickers a command line names by symbol: those whose symbol is exactly the text,
// or, when there is none, those whose symbol equals it ignoring case; in portfolio order.
std::vector<CStkTicker*> FindTickers(CTavrinDoc& doc, const std::string& symbol);

// For each ticker, "SYMBOL - Shares on Hand: N" and a table of its trades, a blank line
// between tickers.
std::string TradesText(const std::vector<const CStkTicker*>& tickers);

// {"tickers":[{"m_strSymbol":..,"m_nSharesOnHand":N,"trades":[{"Date":..,...}]}]}, each
// cell's text as the list shows it (empty string for an empty cell).
std::string TradesJson(const std::vector<const CStkTicker*>& tickers);

// The header row "Symbol,Date,Buy,Sell,Shares,Amount,Cum. Gain,Comm" and one row per
// trade, fields quoted where they hold a comma, a quote or a line break.
std::string TradesCsv(const std::vector<const CStkTicker*>& tickers);

// The column headings and the one row of a single trade.
std::string TradeRowText(const CTradeInf& trade);
