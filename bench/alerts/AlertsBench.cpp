// Prints the time of one alert step (AlertTick) over a portfolio of 10,000 tickers,
// every one armed with both targets and none firing, so every ticker is tested in full:
// its last price, day high and low and both targets are read. Prices are fractions, as
// a run shows them until "View Decimals" is chosen, and, for comparison, decimals.
// The goal is under 1 ms a step. Each figure is the best of several runs; the floor
// is one pass over the same tickers that only reads each last price's length.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "alerts/PriceAlert.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTickers = 10000;
constexpr int kRuns = 50;

// A ticker with a day's prices round 100 and a band of 50 to 200 that none reaches.
void AddTicker(CTavrinDoc& doc, int i, bool decimals)
{
    char symbol[16];
    std::snprintf(symbol, sizeof symbol, "S%05d", i);
    auto ticker = std::make_unique<CStkTicker>(symbol);
    const int whole = 90 + i % 20;
    const int eighths = 1 + i % 7;
    if (decimals) {
        ticker->m_strLast = FormatString("%d.%06d", whole, eighths * 125000);
        ticker->m_strHigh = FormatString("%d.%06d", whole + 1, eighths * 125000);
        ticker->m_strLow = FormatString("%d.%06d", whole - 1, eighths * 125000);
    } else {
        ticker->m_strLast = FormatString("%d %d/8", whole, eighths);
        ticker->m_strHigh = FormatString("%d %d/16", whole + 1, 2 * eighths + 1);
        ticker->m_strLow = FormatString("%d %d/32", whole - 1, 4 * eighths + 1);
    }
    ticker->m_strHighTarget = decimals ? "200.500000" : "200 1/2";
    ticker->m_strLowTarget = decimals ? "50.250000" : "50 1/4";
    ticker->m_bAlert = TRUE;
    doc.m_arrTickers.push_back(std::move(ticker));
}

double BestStepMs(CTavrinDoc& doc)
{
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        const CAlertStep step = AlertTick(doc, 0);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!step.bTested || step.Fired()) {
            std::fprintf(stderr, "bench_alerts: the step did not test, or a ticker fired\n");
            return -1;
        }
        best = std::min(best, ms);
    }
    return best;
}

double BestFloorMs(const CTavrinDoc& doc)
{
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        volatile long sum = 0;
        for (const auto& ticker : doc.m_arrTickers)
            sum = sum + ticker->m_strLast.GetLength();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

} // namespace

int main()
{
    std::printf("alert step over %d armed tickers, none firing (best of %d; goal under 1 ms)\n", kTickers, kRuns);
    for (const bool decimals : { false, true }) {
        CTavrinDoc doc;
        doc.m_nAlertRepeat = 0;    // test at every call
        doc.m_nAlertFrequency = 1; // and stay armed for the next
        doc.m_nAlertType = 3;
        for (int i = 0; i < kTickers; ++i)
            AddTicker(doc, i, decimals);
        const double step = BestStepMs(doc);
        if (step < 0)
            return 1;
        std::printf("  %-9s  %7.3f ms   (floor, one pass reading each last price: %.3f ms)\n",
                    decimals ? "decimals" : "fractions", step, BestFloorMs(doc));
    }
    return 0;
}
