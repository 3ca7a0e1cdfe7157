#pragma once
// What a portfolio is worth at its last prices: for each ticker with shares on hand,
// the market value, the cost of the shares held, the unrealized gain and the day's
// change in money, and the totals.
//
// Cost is average cost: walking the trades in date order, a buy adds its amount (the
// shares times the price plus its commission, as the trade's amount holds it); a sell
// takes away the sold fraction of the cost held (selling 30 of 100 shares takes 30% of
// it), and a sell that leaves no shares starts the next position from nothing. A sell
// while no shares are held changes nothing, as it gains nothing in the trade list.

#include <cstdint>
#include <optional>
#include <vector>

#include "document/TavrinDoc.h"

struct CPositionValue {
    const CStkTicker* pTicker = nullptr;
    std::uint32_t nShares = 0;
    double cost = 0;
    // From the last price and change; nothing while the ticker has no last price.
    std::optional<double> last;
    std::optional<double> marketValue;    // shares × last
    std::optional<double> unrealizedGain; // market value − cost
    std::optional<double> dayChange;      // shares × change
};

struct CPortfolioValue {
    std::vector<CPositionValue> positions; // the tickers with shares on hand, in portfolio order
    // Sums over the positions; the three that need a price over those that have one.
    double marketValue = 0;
    double cost = 0;
    double unrealizedGain = 0;
    double dayChange = 0;
};

// The shares held and their cost after the ticker's trades, in date order; the trades'
// own order is left as it is.
CPositionValue ValuePosition(const CStkTicker& ticker);

// Every ticker with shares on hand, and the totals.
CPortfolioValue ValuePortfolio(const CTavrinDoc& doc);

// Money as the trade list shows amounts: "$" and two decimals ("$-3.50"), rounded to the cent.
CString MoneyText(double amount);
