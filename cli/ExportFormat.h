#pragma once
// The stable export of a portfolio for other programs (format 1), as JSON or CSV.
// Unlike show --json, which dumps the stored members as they are, it gives each value
// under a documented name, numbers as numbers (fractions converted, "5,406,800" as
// 5406800), null where the file holds no value, dates as ISO 8601 and the time of the
// last update with its zone.
//
// JSON: {"format":1,"tickers":[{"symbol","kind","last","change","volume","high","low",
// "updated","alert":{"high","low"} or null,"trades":[{"date","side","shares","price",
// "commission","amount"}]}]}. CSV: one row per ticker under the header
// symbol,kind,last,change,volume,high,low,updated,alert_high,alert_low; with trades, one
// row per trade under symbol,date,side,shares,price,commission,amount.

#include <string>

#include "document/TavrinDoc.h"

std::string ExportJson(const CTavrinDoc& doc);
std::string ExportCsv(const CTavrinDoc& doc);
std::string ExportTradesCsv(const CTavrinDoc& doc);
