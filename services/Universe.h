#pragma once
// The simulated market's instruments: listed companies on NYSE, NASDAQ and AMEX,
// a few unlisted stocks, mutual funds and the ten standard indices. The list is
// fixed (it does not depend on the price seed), so a portfolio keeps its symbols
// from one run to the next.

#include "services/Market.h"

#include <vector>

struct SInstrumentModel {
    SInstrument m_instrument;
    double m_dBasePrice = 0;     // level the price reverts to
    double m_dVolatility = 0;    // daily standard deviation of the log price
    long long m_nBaseVolume = 0; // typical daily volume
};

const std::vector<SInstrumentModel>& SimulatedUniverse();
