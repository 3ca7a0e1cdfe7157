#pragma once
// The number of a price text as alerts, amounts and gains read it: atof of
// FractionToDecimal of the text. The alert step reads five of these per ticker on every
// test and gains one per sale, so a plain fraction ("101 3/8", "-3/8") is computed
// without building its decimal text; the result is the same double in every case.

#include <string_view>

#include "platform/CString.h"

double PriceNumber(std::string_view text);

// What the alert dialog and tavrin-cli say of a target that does not read as a price.
constexpr const char kNotAPriceText[] = "Please enter a price such as 12 1/2 or 12.50.";

// Whether text is a price as the quote pages and the dialogs write one: a decimal
// ("12", "12.375", ".5") or a fraction with or without its whole part ("12 3/8",
// "3/8"; the denominator not 0), without a sign. Such a text reads as the price it
// shows; any other (a word, "12,50", "-3") would read as a number it does not show.
bool IsPriceText(std::string_view text);

// A price target as typed, blanks (spaces and tabs) around it dropped: empty (no
// target) or a price. False for anything else; target is then left alone.
bool ReadPriceTarget(std::string_view typed, CString& target);
