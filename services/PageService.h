#pragma once
// What each request target answers, independent of the HTTP library: quote pages,
// market summaries, chart images and technical chart pages, or a clear error.

#include "services/ChartRequests.h"
#include "services/Market.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct SReply {
    int m_nStatus = 200;
    std::string m_strContentType = "text/html";
    std::string m_strBody;
};

using ClockFunction = std::function<TimePoint()>;

class CPageService {
public:
    CPageService(std::shared_ptr<CMarket> market, ClockFunction clock);

    // target: the raw request target ("/money/quote/qc?symbols=IBM+MSFT").
    // linkHost and linkPort: where links back to this server point (the technical
    // chart page's images).
    SReply Handle(std::string_view target, const std::string& linkHost, int linkPort) const;

    // Most symbols one quote request may carry.
    static constexpr std::size_t kMaxSymbols = 500;

private:
    SReply QuotePage(std::string_view query) const;
    SReply SummaryPage(std::string_view pageName) const;
    SReply IndexChart(std::string_view imageName) const;
    SReply StockChart(std::string_view path) const;
    SReply SymbolChart(std::string_view rest, bool fundStyle) const;
    SReply TechPage(std::string_view query, const std::string& linkHost, int linkPort) const;
    SReply TechImage(std::string_view rest) const;

    std::shared_ptr<CMarket> m_market;
    ClockFunction m_clock;
};

SReply ErrorReply(int status, std::string_view message);

// The first day of history a chart of count bars of a unit needs, counted back
// from the day of now; and a technical chart of that many months (its indicators
// start before the window).
int FirstDayFor(TimePoint now, int count, EChartUnit unit);
int FirstDayFor(TimePoint now, int months);
