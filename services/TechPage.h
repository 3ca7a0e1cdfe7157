#pragma once
// The technical chart server's answer to "/cgi-bin/askcharts.pl?symbol=...": a
// page that names the symbol as requested, then links up to three chart images
// by absolute addresses (containing the symbol in lower case) that point back at
// this server. No other "http:" stands on the page before the images.

#include "services/ChartRequests.h"
#include "services/Market.h"

#include <string>

std::string WriteTechChartPage(const STechChartRequest& request, const SInstrument& instrument,
                               const std::string& linkHost, int linkPort);

// "http://HOST:PORT" (an IPv6 host in brackets).
std::string ServerOrigin(const std::string& host, int port);
