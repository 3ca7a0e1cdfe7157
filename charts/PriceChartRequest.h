#pragma once
// The price chart request of one portfolio record: an index chart (COMPX, INX and
// INDU only) on server 1, a fund chart on the fund chart host, or a stock chart on
// server 2 with the same symbol's chart on server 3 as the second URL, for when the
// first server does not know the symbol. The tag is the symbol + ":CHART", which
// names the file the worker saves. No part of the URL is escaped here.

#include <memory>

#include "document/Request.h"
#include "platform/CString.h"

class CStkTicker;
class CTavrinDoc;

// The request for ticker, or null for an index other than the three with a chart.
std::unique_ptr<CRequest> PriceChartRequest(const CTavrinDoc& doc, const CStkTicker& ticker);

// The end of a stock or comparison chart's path: the duration text and the first
// character of the unit ("100" and "Days" give "100D"); an empty setting adds nothing.
CString ChartPeriodText(const CTavrinDoc& doc);
