#pragma once
// Reading a price text as a number, as every amount and gain does.

#include <string_view>

#include "document/TavrinDoc.h"

// atof of the document's FractionToDecimal of the text: "12 1/2" gives 12.5, "3/8"
// 0.375, "12.375" 12.375. Gains read a price for every sale, so the common forms are
// read without building the decimal text; the number is the same.
double PriceValue(const CTavrinDoc& doc, std::string_view text);
