#include "trading/PriceValue.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/Numbers.h"

namespace {

bool AllDigits(std::string_view text)
{
    return !text.empty() &&
        std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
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
    const std::string_view whole = hasWhole ? text.substr(0, blank) : std::string_view();
    const std::size_t numeratorStart = hasWhole ? blank + 1 : 0;
    const std::string_view numerator = text.substr(numeratorStart, slash - numeratorStart);
    const std::string_view denominator = text.substr(slash + 1);
    if ((hasWhole && (whole.size() > 9 || !AllDigits(whole))) || numerator.size() > 15 || !AllDigits(numerator) ||
        denominator.size() > 15 || !AllDigits(denominator))
        return std::nullopt;

    const double divisor = AtoF(denominator);
    const double quotient = divisor == 0 ? 0 : AtoF(numerator) / divisor;
    const CString fixed = FormatFixed(quotient);
    const int point = fixed.Find('.');
    if (point == -1)
        return std::nullopt;
    const long long decimals = AtoI(fixed.Mid(point + 1));
    const long long wholePart = hasWhole ? AtoI(whole) : 0;
    return static_cast<double>(wholePart * 1000000 + decimals) / 1e6;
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
