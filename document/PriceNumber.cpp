#include "document/PriceNumber.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cmath>

#include "document/TavrinDoc.h"
#include "platform/Numbers.h"

namespace {

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// Up to 15 decimal digits and nothing else: their value, exact as a double, as atof
// reads them.
bool ReadDigits(std::string_view text, double& value)
{
    if (text.empty() || text.size() > 15)
        return false;
    long long number = 0;
    for (char ch : text) {
        if (!IsDigit(ch))
            return false;
        number = number * 10 + (ch - '0');
    }
    value = static_cast<double>(number);
    return true;
}

double ReadNumber(std::string_view text)
{
    double value = 0;
    return ReadDigits(text, value) ? value : AtoF(text);
}

// CString::Mid on a view: a negative count or a start past the end gives "".
std::string_view Slice(std::string_view text, long first, long count)
{
    if (first < 0)
        first = 0;
    if (count < 0 || first >= static_cast<long>(text.size()))
        return {};
    return text.substr(static_cast<size_t>(first), static_cast<size_t>(count));
}

// Whether magnitude x 10^6 is exact in a double: 10^6 is 2^6 x 15625, and 15625 takes
// 14 bits, so a significand of at most 39 bits leaves the product exact.
bool ScalesExactly(double magnitude)
{
    if (magnitude == 0)
        return true;
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    if ((bits >> 52) == 0)
        return false; // subnormal
    const std::uint64_t significand = (bits & ((std::uint64_t { 1 } << 52) - 1)) | (std::uint64_t { 1 } << 52);
    return 53 - std::countr_zero(significand) <= 39;
}

// The six decimals FormatFixed writes for a quotient, as a number below 10^6. When
// |quotient| x 10^6 is exact (every fraction with a denominator of a power of two),
// FormatFixed rounds that exact value to the nearest integer, ties to even, which is
// what nearbyint does; anything else is formatted.
bool SixDecimals(double quotient, double& decimals)
{
    const double magnitude = std::fabs(quotient);
    if (magnitude < 1e9 && ScalesExactly(magnitude)) {
        decimals = std::fmod(std::nearbyint(magnitude * 1e6), 1e6);
        return true;
    }
    // FormatFixed gives "0.000000" when formatting fails.
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, quotient, std::chars_format::fixed, 6);
    if (written.ec != std::errc()) {
        decimals = 0;
        return true;
    }
    return ReadDigits(std::string_view(written.ptr - 6, 6), decimals);
}

// FractionToDecimal builds sign + whole + '.' + the six decimals of numerator /
// denominator, and atof reads that back. With a whole part of at most nine digits the
// text is the decimal (whole x 10^6 + decimals) / 10^6, which atof rounds exactly as
// the division of those two exact doubles does. False for any other shape.
bool FractionNumber(std::string_view price, double& value)
{
    const long blank = price.find(' ') == std::string_view::npos ? -1 : static_cast<long>(price.find(' '));
    const long slash = static_cast<long>(price.find('/'));
    std::string_view whole = Slice(price, 0, blank);
    if (!whole.empty() && !IsDigit(whole[0]))
        whole.remove_prefix(1);
    double wholeValue = 0;
    if (!whole.empty() && (whole.size() > 9 || !ReadDigits(whole, wholeValue)))
        return false;

    const double numerator = ReadNumber(Slice(price, blank + 1, slash - blank - 1));
    const double divisor = ReadNumber(Slice(price, slash + 1, static_cast<long>(price.size())));
    double quotient = divisor == 0 ? 0 : numerator / divisor;
    if (!std::isfinite(quotient))
        quotient = 0;
    double decimals = 0;
    if (!SixDecimals(quotient, decimals))
        return false;
    value = (wholeValue * 1e6 + decimals) / 1e6;
    if (price.find('+') == std::string_view::npos && price.find('-') != std::string_view::npos)
        value = -value;
    return true;
}

} // namespace

double PriceNumber(std::string_view text)
{
    // FractionToDecimal leaves any text with a '.' or without a '/' as it is.
    if (text.find('.') != std::string_view::npos || text.find('/') == std::string_view::npos)
        return AtoF(text);
    double value = 0;
    if (FractionNumber(text, value))
        return value;
    return AtoF(CTavrinDoc::FractionToDecimal(CString(text)));
}

namespace {

// Takes a run of 1 to 9 decimal digits from the front of text.
bool TakeDigits(std::string_view& text, double* value = nullptr)
{
    size_t n = 0;
    while (n < text.size() && IsDigit(text[n]))
        ++n;
    if (n == 0 || n > 9)
        return false;
    if (value)
        ReadDigits(text.substr(0, n), *value);
    text.remove_prefix(n);
    return true;
}

bool TakeChar(std::string_view& text, char c)
{
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

bool IsPriceText(std::string_view text)
{
    // A decimal: "12", "12.375", ".5".
    std::string_view rest = text;
    const bool whole = TakeDigits(rest);
    if (TakeChar(rest, '.'))
        return TakeDigits(rest) && rest.empty();
    if (whole && rest.empty())
        return true;
    // A fraction, after a whole part and a blank or alone: "12 3/8", "3/8".
    rest = text;
    if (const size_t blank = text.find(' '); blank != std::string_view::npos) {
        std::string_view wholePart = text.substr(0, blank);
        if (!TakeDigits(wholePart) || !wholePart.empty())
            return false;
        rest = text.substr(blank + 1);
    }
    double denominator = 0;
    return TakeDigits(rest) && TakeChar(rest, '/') && TakeDigits(rest, &denominator) && rest.empty() && denominator > 0;
}

bool ReadPriceTarget(std::string_view typed, CString& target)
{
    while (!typed.empty() && IsBlank(typed.front()))
        typed.remove_prefix(1);
    while (!typed.empty() && IsBlank(typed.back()))
        typed.remove_suffix(1);
    if (!typed.empty() && !IsPriceText(typed))
        return false;
    target = CString(typed);
    return true;
}
