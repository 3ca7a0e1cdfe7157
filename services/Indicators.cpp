/*
 * Computes indicator series of the same length as their input, with NaN at each index that is not
 * defined yet. SimpleMovingAverage is the building block: the exponential average seeds from it,
 * and rate of change and stochastics smooth with it. MACD combines two exponential averages and
 * averages their difference again. A NaN in the input restarts the moving averages, so each
 * smoothing stage starts later than the one it reads.
 */
#include "services/Indicators.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();
}

bool IsDefined(double value)
{
    return !std::isnan(value);
}

// Keeps a running sum over the current run of defined values, dropping the value n back once the
// run is longer than n. With n 3 over 1,2,3,4 it gives NaN,NaN,2,3. A NaN empties both sum and
// run, so the next average needs n fresh values.
CSeries SimpleMovingAverage(const CSeries& values, int n)
{
    CSeries out(values.size(), kUndefined);
    if (n < 1)
        return out;
    double sum = 0;
    int run = 0; // defined values in a row, ending at i
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!IsDefined(values[i])) {
            run = 0;
            sum = 0;
            continue;
        }
        sum += values[i];
        ++run;
        if (run > n)
            sum -= values[i - static_cast<std::size_t>(n)];
        if (run >= n)
            out[i] = sum / n;
    }
    return out;
}

CSeries ExponentialMovingAverage(const CSeries& values, int n)
{
    CSeries out(values.size(), kUndefined);
    if (n < 1)
        return out;
    // For example, n 9 gives alpha 0.2.
    const double alpha = 2.0 / (n + 1);
    const CSeries seed = SimpleMovingAverage(values, n);
    double ema = kUndefined;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!IsDefined(values[i])) {
            ema = kUndefined;
            continue;
        }
        // The first defined value of a run takes the simple average at that index. That average
        // stays NaN until n values are in, so seeding is retried on each following index until the
        // window is complete, and again after any NaN.
        if (!IsDefined(ema)) {
            ema = seed[i];
        } else {
            ema += alpha * (values[i] - ema);
        }
        out[i] = ema;
    }
    return out;
}

// Needs n+1 closes to give its first value at index n; with fewer, every value is NaN. With n 2
// and closes 10, 11, 10, the gain and loss are both 0.5, giving 50. No losses gives 100, and no
// movement at all gives 50.
CSeries WilderRsi(const CSeries& closes, int n)
{
    CSeries out(closes.size(), kUndefined);
    if (n < 1 || closes.size() <= static_cast<std::size_t>(n))
        return out;
    double gain = 0;
    double loss = 0;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(n); ++i) {
        const double change = closes[i] - closes[i - 1];
        gain += std::max(change, 0.0);
        loss += std::max(-change, 0.0);
    }
    gain /= n;
    loss /= n;
    const auto rsi = [](double g, double l) {
        return l == 0 ? (g == 0 ? 50.0 : 100.0) : 100.0 - 100.0 / (1.0 + g / l);
    };
    out[static_cast<std::size_t>(n)] = rsi(gain, loss);
    for (std::size_t i = static_cast<std::size_t>(n) + 1; i < closes.size(); ++i) {
        const double change = closes[i] - closes[i - 1];
        gain = (gain * (n - 1) + std::max(change, 0.0)) / n;
        loss = (loss * (n - 1) + std::max(-change, 0.0)) / n;
        out[i] = rsi(gain, loss);
    }
    return out;
}

SMacd Macd(const CSeries& closes, int fast, int slow, int signal)
{
    SMacd macd;
    const CSeries fastEma = ExponentialMovingAverage(closes, fast);
    const CSeries slowEma = ExponentialMovingAverage(closes, slow);
    macd.m_line.assign(closes.size(), kUndefined);
    // The line is defined only where both averages are. With 12, 26 and 9, the line starts at
    // index 25, and the signal and histogram start at index 33.
    for (std::size_t i = 0; i < closes.size(); ++i)
        if (IsDefined(fastEma[i]) && IsDefined(slowEma[i]))
            macd.m_line[i] = fastEma[i] - slowEma[i];
    macd.m_signal = ExponentialMovingAverage(macd.m_line, signal);
    macd.m_histogram.assign(closes.size(), kUndefined);
    for (std::size_t i = 0; i < closes.size(); ++i)
        if (IsDefined(macd.m_line[i]) && IsDefined(macd.m_signal[i]))
            macd.m_histogram[i] = macd.m_line[i] - macd.m_signal[i];
    return macd;
}

SRateOfChange RateOfChange(const CSeries& closes, int n, int m)
{
    SRateOfChange roc;
    roc.m_roc.assign(closes.size(), kUndefined);
    // Starts at index n so that the close n days before exists, and a zero close before leaves
    // NaN. With n 1, closes 50 then 55 give 10.
    for (std::size_t i = static_cast<std::size_t>(std::max(n, 0)); i < closes.size(); ++i) {
        const double before = closes[i - static_cast<std::size_t>(n)];
        if (before != 0)
            roc.m_roc[i] = 100.0 * (closes[i] / before - 1.0);
    }
    roc.m_signal = SimpleMovingAverage(roc.m_roc, m);
    return roc;
}

SStochastics Stochastics(const CSeries& highs, const CSeries& lows, const CSeries& closes, int n, int a, int b, int c)
{
    CSeries raw(closes.size(), kUndefined);
    // The loop runs only when n is at least 1, starting at the first index with n days. With a
    // high of 12, a low of 8 and a close of 11, raw %K is 75. A flat window, where the high equals
    // the low, gives 50 instead of dividing by zero.
    for (std::size_t i = static_cast<std::size_t>(std::max(n - 1, 0)); n >= 1 && i < closes.size(); ++i) {
        const auto from = i + 1 - static_cast<std::size_t>(n);
        const double high = *std::max_element(highs.begin() + static_cast<std::ptrdiff_t>(from),
                                              highs.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        const double low = *std::min_element(lows.begin() + static_cast<std::ptrdiff_t>(from),
                                             lows.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        raw[i] = high == low ? 50.0 : 100.0 * (closes[i] - low) / (high - low);
    }
    SStochastics sto;
    sto.m_k = SimpleMovingAverage(raw, a);
    sto.m_d = SimpleMovingAverage(sto.m_k, b);
    sto.m_slowD = SimpleMovingAverage(sto.m_d, c);
    return sto;
}

CSeries OnBalanceVolume(const CSeries& closes, const CSeries& volumes)
{
    CSeries out(closes.size(), kUndefined);
    double obv = 0;
    // Starts at 0 on the first day. An unchanged close leaves the running total as it is: closes
    // 10, 11, 11, 9 with volumes 5 each give 0, 5, 5, 0.
    for (std::size_t i = 0; i < closes.size(); ++i) {
        if (i > 0 && closes[i] > closes[i - 1])
            obv += volumes[i];
        else if (i > 0 && closes[i] < closes[i - 1])
            obv -= volumes[i];
        out[i] = obv;
    }
    return out;
}
