#pragma once
// Reading numbers out of typed trade texts, and writing money amounts.

#include "platform/CString.h"

// The decimal digits of the text, in order, everything else dropped, read as a number;
// 0 when there are none ("5/" gives 5, "1a2" gives 12).
int DigitsToInt(std::string_view text);

// The day part of a date text: without a '/', the two characters from position 3
// ("05 14 97" gives "14"); otherwise the digits after the first '/' up to the next '/'
// or the end ("5/7/97" gives "7").
CString DayField(const CString& date);

// The part of the date that DayField takes its day from: the two characters from
// position 3, or what lies between the first '/' and the next. DigitsToInt of it is the
// day, read without copying the date.
std::string_view DayText(std::string_view date);

// A number in "%f" form as money: "$" and the number cut two characters after its '.'
// ("-12.345678" gives "$-12.34"). The digits beyond are dropped, not rounded.
CString MoneyText(const CString& number);
