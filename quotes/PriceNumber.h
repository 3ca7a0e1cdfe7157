#pragma once
// The number of a price text as the price alerts read it: atof of FractionToDecimal of
// the text. The alert step reads five of these per ticker on every test, so a plain
// fraction ("101 3/8", "-3/8") is computed without building its decimal text; the
// result is the same double in every case.

#include "platform/CString.h"

double PriceNumber(const CString& text);
