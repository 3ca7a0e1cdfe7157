#pragma once
// Technical indicators over daily series. A value that is not defined yet (too
// few days before it) is NaN; every average starts at the first index where its
// window is complete.

#include <vector>

using CSeries = std::vector<double>;

bool IsDefined(double value);

// Mean of the last n defined values.
CSeries SimpleMovingAverage(const CSeries& values, int n);
// Exponential average with weight 2/(n+1), seeded with the simple average of the
// first n values.
CSeries ExponentialMovingAverage(const CSeries& values, int n);
// Wilder's relative strength index: average gain and loss seeded with the simple
// average of the first n changes, then smoothed as (previous*(n-1) + current)/n.
CSeries WilderRsi(const CSeries& closes, int n);

struct SMacd {
    CSeries m_line;      // fast EMA - slow EMA
    CSeries m_signal;    // EMA of the line
    CSeries m_histogram; // line - signal
};
SMacd Macd(const CSeries& closes, int fast, int slow, int signal);

struct SRateOfChange {
    CSeries m_roc;    // 100 * (close / close n days before - 1)
    CSeries m_signal; // its simple average over m days
};
SRateOfChange RateOfChange(const CSeries& closes, int n, int m);

// Stochastics "n-a-b-c": raw %K over n days, %K its a-day simple average, %D the
// b-day average of %K, slow %D the c-day average of %D.
struct SStochastics {
    CSeries m_k;
    CSeries m_d;
    CSeries m_slowD;
};
SStochastics Stochastics(const CSeries& highs, const CSeries& lows, const CSeries& closes, int n, int a, int b, int c);

// Running sum of volume, added on up days and taken away on down days.
CSeries OnBalanceVolume(const CSeries& closes, const CSeries& volumes);
