/*
 * Reads a number from the front of a text with std::from_chars, which ignores the locale, after
 * leading whitespace and one sign have been taken by hand; a text from_chars cannot read leaves 0.
 * FormatFixed writes six fixed decimals through to_chars in the same way.
 */
#include "platform/Numbers.h"

#include <cctype>
#include <charconv>
#include <climits>

namespace {
// Skips leading blanks and takes an optional sign; true when it was a minus.
bool TakeSign(std::string_view& text)
{
    size_t n = 0;
    // The cast to unsigned char keeps bytes above 127 in isspace's valid range. Newlines and other
    // whitespace are skipped as well as blanks.
    while (n < text.size() && std::isspace(static_cast<unsigned char>(text[n])))
        ++n;
    text.remove_prefix(n);
    bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text.remove_prefix(1);
    return negative;
}

// After the one sign there must be no other: "+-5" and "--5" read as 0, as in C.
bool SecondSign(std::string_view text)
{
    return !text.empty() && (text[0] == '+' || text[0] == '-');
}
}

double AtoF(std::string_view text)
{
    bool negative = TakeSign(text);
    if (SecondSign(text))
        return 0;
    double value = 0;
    // The sign is applied after the read. A failed read leaves value untouched at 0, and "1.5x"
    // reads as 1.5.
    std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    return negative ? -value : value;
}

int AtoI(std::string_view text)
{
    bool negative = TakeSign(text);
    if (SecondSign(text))
        return 0;
    long long value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // This happens only for digits beyond long long, clamped by sign; "-3000000000" reads
    // 3000000000, is negated, and clamps to INT_MIN below.
    if (result.ec == std::errc::result_out_of_range)
        return negative ? INT_MIN : INT_MAX;
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

CString FormatFixed(double value)
{
    // The largest double has 309 integer digits, and with a sign, the point and six decimals it
    // fits well within 400.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return CString("0.000000");
    return CString(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}
