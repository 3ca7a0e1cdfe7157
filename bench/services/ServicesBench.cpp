// How long tavrin-services takes to answer each kind of request, in process: the
// chart GIFs (the goal is under 50 ms each) and the pages. The market's caches are
// warm, as they are for a server that has been running.

#include "services/PageService.h"
#include "services/SimMarket.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

// A fixed local time late in a morning session; tm_mon counts from 0, and a tm_isdst of -1 lets
// mktime decide whether daylight saving applies.
TimePoint MidSession()
{
    std::tm tm {};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 15;
    tm.tm_hour = 11;
    tm.tm_min = 5;
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

const CPageService& Pages()
{
    // Built once, on first use, and shared by every benchmark, so the market's caches stay warm
    // from one case to the next; the clock always returns MidSession, so every run draws the same
    // charts.
    static const CPageService pages(std::make_shared<CSimMarket>(1), [] { return MidSession(); });
    return pages;
}

void Answer(benchmark::State& state, const char* target)
{
    const CPageService& pages = Pages();
    // One untimed call warms the caches for this target and checks that it is answered; any status
    // but 200 is reported with the reply's body as the error.
    SReply warm = pages.Handle(target, "127.0.0.1", 8616);
    if (warm.m_nStatus != 200)
        state.SkipWithError(warm.m_strBody.c_str());
    std::size_t bytes = 0;
    // Only Handle is timed in each iteration; DoNotOptimize keeps the reply from being discarded
    // by the optimizer.
    for (auto _ : state) {
        SReply reply = pages.Handle(target, "127.0.0.1", 8616);
        bytes = reply.m_strBody.size();
        benchmark::DoNotOptimize(reply);
    }
    // The last reply's size is reported beside the time, so a change in output size shows up with
    // the figure.
    state.counters["bytes"] = static_cast<double>(bytes);
}

} // namespace

// The chart GIFs are timed in milliseconds, against the 50 ms goal; the pages from the quote page
// on are timed in microseconds.
BENCHMARK_CAPTURE(Answer, StockChart100Days, "/chart/x4_14-IBM-100D")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Answer, StockChart2600Days, "/chart/x4_14-IBM-2600D")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Answer, StockChart100Months, "/chart/x4_14-IBM-100M")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Answer, Comparison6Symbols, "/chart/x4_14-(IBM,MSFT,T,F,GE,KO)-100D")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Answer, YearChart, "/sm/pg/I/IBM.gif")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Answer, FundChart, "/sm/mfg/F/FMAGX.gif")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Answer, IndexChart, "/money/cgi-data/daily/mwnew.gif")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Answer, TechPrice24Months1600x720,
                  "/cgi-bin/askcharts/price/ibm/24/1600x720/candle-50-100-200-log.gif")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Answer, TechStochastics6Months, "/cgi-bin/askcharts/ind/ibm/6/640x96/sto-15-1-5-5.gif")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Answer, TechMacd6Months, "/cgi-bin/askcharts/ind/ibm/6/640x96/macd-12-25-9.gif")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Answer, QuotePage5Symbols, "/money/quote/qc?symbols=IBM+MSFT+T+F+KO")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Answer, QuotePage1Symbol, "/money/quote/qc?symbols=IBM")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Answer, SummaryPageNyse, "/cgi-bin/htx.exe/dbcfiles/nyset.html?source=core/dbc")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Answer, TechChartPage,
                  "/cgi-bin/askcharts.pl?symbol=IBM&type=Bar&size=640x480&moving1=50%20day&moving2=100%20day"
                  "&moving3=200%20day&time=6%20months&chart=sto&sto=15-1-5-5")
    ->Unit(benchmark::kMicrosecond);
