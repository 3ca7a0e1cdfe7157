#include "trading/PriceValue.h"

#include <optional>

#include "platform/Numbers.h"

namespace {

// The value of a run of 1 to maxDigits decimal digits and nothing else, or -1. With at
// most fifteen digits the value is exact as a double too.
long long DigitsValue(std::string_view text, std::size_t maxDigits)
{
    if (text.empty() || text.size() > maxDigits)
        return -1;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A fraction in its plain form, "W N/D" or "N/D" with digits only (at most nine of
// whole part, fifteen of numerator and denominator), read as FractionToDecimal and
// atof read it. FractionToDecimal writes the whole part, a '.', and the six decimals
// of the quotient in "%f" form; that decimal text is exactly (W × 10^6 + decimals) / 10^6,
// and a division of two exact doubles rounds it as reading the text does.
std::optional<double> PlainFractionValue(std::string_view text)
{
    const std::size_t slash = text.find('/');
    const std::size_t blank = text.find(' ');
    const bool hasWhole = blank != std::string_view::npos;
    if (slash == std::string_view::npos || (hasWhole && slash < blank))
        return std::nullopt;
    const std::size_t numeratorStart = hasWhole ? blank + 1 : 0;
    const long long whole = hasWhole ? DigitsValue(text.substr(0, blank), 9) : 0;
    const long long numerator = DigitsValue(text.substr(numeratorStart, slash - numeratorStart), 15);
    const long long denominator = DigitsValue(text.substr(slash + 1), 15);
    if (whole < 0 || numerator < 0 || denominator < 0)
        return std::nullopt;

    const double quotient = denominator == 0 ? 0 : static_cast<double>(numerator) / static_cast<double>(denominator);
    const CString fixed = FormatFixed(quotient);
    const int point = fixed.Find('.');
    const long long decimals = point == -1 ? -1 : DigitsValue(std::string_view(fixed).substr(point + 1), 6);
    if (decimals < 0)
        return std::nullopt;
    return static_cast<double>(whole * 1000000 + decimals) / 1e6;
}

} // namespace

double PriceValue(const CTavrinDoc& doc, std::string_view text)
{
    // FractionToDecimal gives back a text with a '.' or without a '/' unchanged.
    if (text.find('.') != std::string_view::npos || text.find('/') == std::string_view::npos)
        return AtoF(text);
    if (const std::optional<double> value = PlainFractionValue(text))
        return *value;
    return AtoF(doc.FractionToDecimal(CString(text)));
}
