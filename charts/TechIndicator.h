#pragma once
// What a record's technical-chart indicator (m_nIndicator) stands for: the "&chart="
// value of the request with the indicator's parameter, and the suffix of the saved
// page's file name. -1 (none ticked) makes no request at all; a value outside -1..5
// is requested with an empty "&chart=" value and gives no suffix.

#include "document/TechChartInf.h"
#include "platform/CString.h"

constexpr int kNoIndicator = -1;

// "&chart=" + value, and for Stochastics, RSI, MACD and Rate of Change the parameter
// key and its setting ("&chart=sto&sto=15-1-5-5").
CString TechIndicatorQuery(const CTechChartInf& settings);

// "_VOL", "_OBV", "_STO", "_RSI", "_MACD", "_ROC" for 0..5; empty otherwise.
CString TechPageSuffix(int indicator);
