#pragma once
// The answers of the Yahoo Finance chart and screener endpoints, as their public
// clients document them (yfinance, yahoo-finance2 and their recorded fixtures):
//   /v8/finance/chart/SYMBOL  {"chart":{"result":[{"meta":{...},"timestamp":[...],
//       "indicators":{"quote":[{"open":[...],"high":[...],"low":[...],"close":[...],
//       "volume":[...]}]}}],"error":null}}, or {"chart":{"result":null,"error":
//       {"code":"Not Found","description":"..."}}}
//   /v1/finance/screener/predefined/saved  {"finance":{"result":[{"quotes":[{...}]}],
//       "error":null}}
// Any value may be null or missing; numbers may come bare or as {"raw":...}.

#include "services/ChartRequests.h" // CParsed
#include "services/Market.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One bar of the chart's arrays: its time and whatever values it has.
struct SYahooBar {
    long long m_nTime = 0; // seconds since 1970, UTC
    std::optional<double> m_open, m_high, m_low, m_close;
    std::optional<long long> m_volume;
};

struct SYahooChart {
    std::string m_strSymbol;
    std::string m_strName;     // longName, else shortName
    std::string m_strExchange; // exchangeName: NYQ, NMS, ASE ...
    std::string m_strType;     // instrumentType: EQUITY, MUTUALFUND, INDEX, ETF ...
    std::optional<double> m_price;
    std::optional<double> m_dayHigh, m_dayLow;
    std::optional<long long> m_volume;
    std::optional<long long> m_marketTime;
    std::optional<double> m_chartPreviousClose; // the close before the window
    int m_nGmtOffset = 0;                       // the exchange's offset from UTC, seconds
    std::optional<int> m_priceHint;
    std::vector<SYahooBar> m_bars; // in time order, as given
};

// Reads a chart answer; an error says why there is no chart in it: not JSON (an
// HTML page), the answer's own error, or no result.
CParsed<SYahooChart> ReadYahooChart(std::string_view body);

// The listing an exchange code and instrument type stand for (NYQ: NYSE; NMS, NGM,
// NCM: NASDAQ; ASE: AMEX; mutual funds and indexes by their type; the rest OTC).
EListing YahooListing(std::string_view exchange, std::string_view type);
SInstrument YahooInstrument(const SYahooChart& chart);

// The quote of a 5-day daily chart: last = regularMarketPrice (else the last
// close), the previous close = the last complete daily close before the bar of
// the current session (the day of regularMarketTime), day high, low and volume
// from the meta, else from the session's bar. Nothing when there is no price.
std::optional<SQuote> YahooQuote(const SYahooChart& chart);
// The daily bars of a chart, one per exchange-local day (the last entry of a day
// wins), bars without a close left out, missing open, high or low made from what
// the bar has.
std::vector<SBar> YahooDailyBars(const SYahooChart& chart);
// The session of a one-day chart of minutes: a price for every minute from the open
// up to the last one given, the previous close from the meta.
std::optional<SIntraday> YahooIntraday(const SYahooChart& chart);

// Reads a predefined screener's answer into quotes (instrument, last, change,
// percentage, volume, time).
CParsed<std::vector<SQuote>> ReadYahooScreener(std::string_view body);

// Decimals a price of the source is written with.
int YahooPricePlaces(std::optional<int> hint, double price);
