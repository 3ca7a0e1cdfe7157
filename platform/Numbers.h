#pragma once
// Number conversions that read and write '.' as the decimal point whatever the
// user's locale, with the forgiving reading of atof and atoi: leading blanks are
// skipped, the longest number at the front is read, and no number reads as 0.

#include "platform/CString.h"

double AtoF(std::string_view text);
int AtoI(std::string_view text);

// The "%f" rendering: six decimals.
CString FormatFixed(double value);
