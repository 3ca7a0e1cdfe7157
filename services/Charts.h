#pragma once
// Chart images drawn from market data: price charts with volume, comparison
// charts, the index charts of one session, and the panels of a technical chart.

#include "services/Canvas.h"
#include "services/ChartRequests.h"
#include "services/Market.h"

#include <vector>

struct SChartSeries {
    SInstrument m_instrument;
    std::vector<SBar> m_bars; // in date order
};

constexpr std::size_t kYearChartDays = 252;

// Daily bars gathered into weekly (Monday to Friday) or monthly bars.
std::vector<SBar> Aggregate(const std::vector<SBar>& daily, EChartUnit unit);
std::vector<SBar> LastBars(std::vector<SBar> bars, std::size_t count);

CImage DrawPriceChart(const SChartSeries& series, EChartUnit unit, bool withVolume);
// Each symbol's percentage change from the first bar of the window.
CImage DrawComparisonChart(const std::vector<SChartSeries>& series, EChartUnit unit);
CImage DrawIntradayChart(const SInstrument& instrument, const SIntraday& intraday);
// bars: the whole daily history; the panel shows the months asked for and uses
// the days before them to start its averages.
CImage DrawTechPanel(const STechImage& panel, const SInstrument& instrument, const std::vector<SBar>& bars);

// The first bar the technical chart of that many months shows.
std::size_t TechWindowStart(const std::vector<SBar>& bars, int months);
