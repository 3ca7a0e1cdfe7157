#pragma once
// The technical chart request of one record: a query to the technical chart host's
// "/cgi-bin/askcharts.pl" carrying the record's own chart settings, tagged
// "TECH GRAPH:" + symbol. The service answers with a page whose chart images
// SaveTechChartPage keeps. The settings go in exactly as typed (blanks included);
// the HTTP layer encodes what a URL cannot carry.

#include <memory>

#include "document/Request.h"
#include "platform/CString.h"

class CStkTicker;

// The URL, token by token: symbol, type, size 640x480, the three moving averages,
// time, "&Name=logscale" when set, then the indicator with its parameter.
CString TechChartURL(const CStkTicker& ticker);

// The request, or null for a null ticker or one without an indicator (-1).
std::unique_ptr<CRequest> TechChartRequest(const CStkTicker* ticker);
