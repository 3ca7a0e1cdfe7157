// Indicator values against cases worked by hand.

#include "services/Indicators.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectSeries(const CSeries& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        if (std::isnan(expected[i]))
            EXPECT_FALSE(IsDefined(actual[i])) << actual[i];
        else
            EXPECT_NEAR(actual[i], expected[i], 1e-9);
    }
}

const double N = NAN;

} // namespace

TEST(IndicatorsTest, SimpleAverageStartsWhenItsWindowIsFull)
{
    ExpectSeries(SimpleMovingAverage({ 1, 2, 3, 4, 5 }, 3), { N, N, 2, 3, 4 });
    ExpectSeries(SimpleMovingAverage({ N, 2, 4, 6 }, 2), { N, N, 3, 5 });
}

TEST(IndicatorsTest, ExponentialAverageIsSeededWithTheSimpleAverage)
{
    // n = 3, weight 0.5: seed (1+2+3)/3 = 2, then 2 + 0.5*(6-2) = 4, 4 + 0.5*(0-4) = 2.
    ExpectSeries(ExponentialMovingAverage({ 1, 2, 3, 6, 0 }, 3), { N, N, 2, 4, 2 });
}

TEST(IndicatorsTest, WilderRsiSmoothsGainsAndLosses)
{
    // Changes +2, -1, +1, -2 with n = 2: first averages gain 1, loss 0.5 -> RS 2 ->
    // RSI 66.67; next gain (1*1+1)/2 = 1, loss (0.5*1+0)/2 = 0.25 -> RS 4 -> 80;
    // next gain 0.5, loss (0.25+2)/2 = 1.125 -> RS 0.444 -> 30.77.
    ExpectSeries(WilderRsi({ 10, 12, 11, 12, 10 }, 2),
                 { N, N, 100.0 - 100.0 / 3.0, 80, 100.0 - 100.0 / (1 + 0.5 / 1.125) });
    ExpectSeries(WilderRsi({ 1, 2, 3 }, 2), { N, N, 100 });
}

TEST(IndicatorsTest, MacdIsTheGapBetweenTwoAveragesAndItsSignal)
{
    // fast 1 (the close itself), slow 2 (weight 2/3), signal 1.
    // slow: seed (1+3)/2 = 2 at i=1, then 2 + 2/3*(6-2) = 14/3.
    const SMacd macd = Macd({ 1, 3, 6 }, 1, 2, 1);
    ExpectSeries(macd.m_line, { N, 1, 6 - 14.0 / 3.0 });
    ExpectSeries(macd.m_signal, { N, 1, 6 - 14.0 / 3.0 });
    ExpectSeries(macd.m_histogram, { N, 0, 0 });
}

TEST(IndicatorsTest, RateOfChangeComparesWithNDaysBefore)
{
    const SRateOfChange roc = RateOfChange({ 10, 20, 15, 30 }, 2, 2);
    ExpectSeries(roc.m_roc, { N, N, 50, 50 });
    ExpectSeries(roc.m_signal, { N, N, N, 50 });
}

TEST(IndicatorsTest, StochasticsPlacesTheCloseInTheRange)
{
    // n = 2: day 1 range 8..12, close 11 -> 75; day 2 range 9..14, close 9 -> 0;
    // day 3 range 9..14, close 14 -> 100. a = 1, b = 2, c = 1.
    const SStochastics sto = Stochastics({ 10, 12, 14, 13 }, { 8, 9, 10, 9 }, { 9, 11, 9, 14 }, 2, 1, 2, 1);
    ExpectSeries(sto.m_k, { N, 75, 0, 100 });
    ExpectSeries(sto.m_d, { N, N, 37.5, 50 });
    ExpectSeries(sto.m_slowD, { N, N, 37.5, 50 });
    // A flat range sits in the middle.
    ExpectSeries(Stochastics({ 5, 5 }, { 5, 5 }, { 5, 5 }, 2, 1, 1, 1).m_k, { N, 50 });
}

TEST(IndicatorsTest, OnBalanceVolumeAddsUpDaysAndTakesDownDays)
{
    ExpectSeries(OnBalanceVolume({ 10, 11, 11, 9, 12 }, { 100, 200, 300, 400, 500 }), { 0, 200, 200, -200, 300 });
}
