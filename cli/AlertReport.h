#pragma once
// The tickers whose price band is reached, as `alerts` and `refresh --alerts` report
// them: a plain table or one JSON object.

#include <functional>
#include <string>
#include <vector>

#include "document/TavrinDoc.h"
#include "alerts/PriceAlert.h"

struct CReachedBand {
    const CStkTicker* pTicker;
    EAlertBand band;
};

// The armed tickers (m_bAlert) whose stored quote reaches their band, in portfolio
// order, tested as CheckAlert tests them; with tested given, only the tickers it
// accepts. The document's alert type plays no part: it only picks how the window draws
// attention.
std::vector<CReachedBand> ReachedBands(const CTavrinDoc& doc,
                                       const std::function<bool(const CStkTicker&)>& tested = {});

// Symbol, band, last, high, low and both targets, one ticker a line, under headings.
std::string ReachedBandTable(const std::vector<CReachedBand>& reached);

// {"fired":[{"m_strSymbol":..,"band":"high"|"low","m_strLast":..,"m_strHigh":..,
// "m_strLow":..,"m_strHighTarget":..,"m_strLowTarget":..}]}
std::string ReachedBandJson(const std::vector<CReachedBand>& reached);
