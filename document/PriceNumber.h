#pragma once
// The number of a price text as alerts, amounts and gains read it: atof of
// FractionToDecimal of the text. The alert step reads five of these per ticker on every
// test and gains one per sale, so a plain fraction ("101 3/8", "-3/8") is computed
// without building its decimal text; the result is the same double in every case.

#include <string_view>

double PriceNumber(std::string_view text);
