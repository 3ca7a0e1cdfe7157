#pragma once
// Comparison charts of the selected stocks: one request for each run of at most six
// selected rows, on server 2, with the symbols joined by "," in the URL and by "+" in
// the tag (IBM and MSFT give /chart/x4_14-(IBM,MSFT)-100D and IBM+MSFT:CHART).

#include <memory>
#include <vector>

#include "charts/TickerSelection.h"
#include "document/Request.h"

class CTavrinDoc;

// The most selected rows one comparison takes. Index and fund rows among them count
// towards it but add no symbol.
constexpr int kRowsPerComparison = 6;

// The requests for selection, in list order. Index and fund rows before a run's first
// stock are passed over; a run starts at a stock row.
std::vector<std::unique_ptr<CRequest>> CompareChartRequests(const CTavrinDoc& doc, const CTickerSelection& selection);
