/*
 * Turns prices, changes, volumes and percentages into the texts the pages print, and reads such
 * texts back from data files. Fraction writers round a value to a whole number of sixteenths and
 * hand it to SixteenthsText, which reduces the fraction. Decimal writers go through snprintf,
 * rounding first so that a tiny negative never prints as a signed zero. The parsers accept a whole
 * number, a decimal, a whole number with a fraction, or a bare fraction below one, and return both
 * the value and the text the pages print. ParseChangeText strips a sign, reuses ParsePriceText,
 * then puts the sign back.
 */
#include "services/PriceText.h"

#include "services/Text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace {

// Whole part and reduced fraction of a non-negative number of sixteenths.
std::string SixteenthsText(long long sixteenths, bool zeroWhole)
{
    // Example: 198 sixteenths gives whole 12 and num 6; gcd(6, 16) is 2, so the text is "12 3/8".
    // zeroWhole decides whether a value below one reads "0 3/8" or "3/8".
    const long long whole = sixteenths / 16;
    long long num = sixteenths % 16;
    long long den = 16;
    if (num == 0)
        return std::to_string(whole);
    const long long g = std::gcd(num, den);
    num /= g;
    den /= g;
    std::string fraction = std::to_string(num) + "/" + std::to_string(den);
    if (whole == 0 && !zeroWhole)
        return fraction;
    return std::to_string(whole) + " " + fraction;
}

// Empty text counts as not a number, so "12." and ".5" fail the decimal checks in ParsePriceText.
bool AllDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// "N/D" with digits only and D > 0.
std::optional<double> FractionValue(std::string_view text)
{
    const auto slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const auto num = text.substr(0, slash);
    const auto den = text.substr(slash + 1);
    // Each part has at most nine digits, so both convert to doubles exactly and stod cannot go out
    // of range.
    if (!AllDigits(num) || !AllDigits(den) || num.size() > 9 || den.size() > 9)
        return std::nullopt;
    const double d = std::stod(std::string(den));
    // A zero denominator is refused here instead of yielding infinity.
    if (d == 0)
        return std::nullopt;
    return std::stod(std::string(num)) / d;
}

} // namespace

double RoundToSixteenth(double value)
{
    return std::round(value * 16.0) / 16.0;
}

std::string FractionPriceText(double value)
{
    // fabs drops the sign. Example: 12.37 times 16 is 197.92, which rounds to 198 and prints "12
    // 3/8".
    const long long sixteenths = std::llround(std::fabs(value) * 16.0);
    return SixteenthsText(sixteenths, true);
}

std::string FractionChangeText(double value)
{
    // Example: -0.375 gives -6 sixteenths, written as "-" plus "3/8". Any value that rounds to
    // zero sixteenths prints a bare "0".
    const long long sixteenths = std::llround(value * 16.0);
    if (sixteenths == 0)
        return "0";
    const std::string magnitude = SixteenthsText(sixteenths < 0 ? -sixteenths : sixteenths, false);
    return (sixteenths < 0 ? "-" : "+") + magnitude;
}

std::string DecimalPriceText(double value, int places)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    return text;
}

std::string DecimalChangeText(double value, int places)
{
    const double scale = std::pow(10.0, places);
    // Rounding before the zero test means -0.001 at two places prints "0.00", not "-0.00", and
    // carries no '+'.
    const double rounded = std::round(value * scale) / scale;
    char text[64];
    if (rounded == 0)
        std::snprintf(text, sizeof text, "%.*f", places, 0.0);
    else
        std::snprintf(text, sizeof text, "%+.*f", places, rounded);
    return text;
}

std::string VolumeText(long long volume)
{
    std::string digits = std::to_string(volume < 0 ? -volume : volume);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that starts a group of three counted from the right. For
        // "1234500" (seven digits) that is before positions 1 and 4, giving "1,234,500".
        if (i != 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return volume < 0 ? "-" + text : text;
}

std::string PercentText(double percent)
{
    // Same zero rule as DecimalChangeText at two places: -0.004 becomes "0.00%".
    const double rounded = std::round(percent * 100.0) / 100.0;
    char text[64];
    if (rounded == 0)
        std::snprintf(text, sizeof text, "0.00%%");
    else
        std::snprintf(text, sizeof text, "%+.2f%%", rounded);
    return text;
}

std::string FractionMarkup(std::string_view text)
{
    const auto slash = text.find('/');
    // Only a fraction is marked up: a slash between digits ("N/A" stays as it is).
    if (slash == std::string_view::npos || slash == 0 || slash + 1 >= text.size() ||
        !std::isdigit(static_cast<unsigned char>(text[slash - 1])) ||
        !std::isdigit(static_cast<unsigned char>(text[slash + 1])))
        return std::string(text);
    // Only the first slash is handled, and the digit runs on each side of it are widened outward.
    // "12 3/8" has start 3 and end 6, and becomes "12 <SUP>3</SUP>/<SUB>8</SUB>".
    std::size_t start = slash;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1])))
        --start;
    std::size_t end = slash + 1;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    std::string markup(text.substr(0, start));
    markup += "<SUP>";
    markup += text.substr(start, slash - start);
    markup += "</SUP>/<SUB>";
    markup += text.substr(slash + 1, end - slash - 1);
    markup += "</SUB>";
    markup += text.substr(end);
    return markup;
}

std::optional<SParsedNumber> ParsePriceText(std::string_view text)
{
    text = Trim(text);
    if (text.empty())
        return std::nullopt;
    SParsedNumber parsed;
    const auto blank = text.find(' ');
    if (blank != std::string_view::npos) {
        const auto whole = text.substr(0, blank);
        const auto fraction = Trim(text.substr(blank + 1));
        const auto part = FractionValue(fraction);
        // The fraction must be below one and the whole part at most twelve digits. "12 3/8" reads
        // 12.375, while "12 8/8" is refused.
        if (!AllDigits(whole) || whole.size() > 12 || !part || *part >= 1)
            return std::nullopt;
        parsed.m_dValue = std::stod(std::string(whole)) + *part;
        parsed.m_strText = std::string(whole) + " " + std::string(fraction);
        return parsed;
    }
    if (text.find('/') != std::string_view::npos) {
        const auto part = FractionValue(text);
        if (!part || *part >= 1)
            return std::nullopt;
        parsed.m_dValue = *part;
        // A fraction alone is written with a zero whole part, which every reader of
        // the pages sees the same way.
        parsed.m_strText = "0 " + std::string(text);
        return parsed;
    }
    const auto dot = text.find('.');
    const auto intPart = text.substr(0, dot);
    const auto fracPart = dot == std::string_view::npos ? std::string_view {} : text.substr(dot + 1);
    // Both sides of a dot must be digits, so "12.", ".5", "-1" and "1e3" are all refused.
    if (!AllDigits(intPart) || intPart.size() > 12 || (dot != std::string_view::npos && !AllDigits(fracPart)))
        return std::nullopt;
    parsed.m_dValue = std::stod(std::string(text));
    parsed.m_strText = std::string(text);
    return parsed;
}

std::optional<SParsedNumber> ParseChangeText(std::string_view text)
{
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    auto parsed = ParsePriceText(text);
    if (!parsed)
        return std::nullopt;
    // A change below one keeps its bare fraction: "+3/8".
    if (parsed->m_strText.rfind("0 ", 0) == 0 && parsed->m_strText.find('/') != std::string::npos)
        parsed->m_strText.erase(0, 2);
    // Zero returns without a sign, so "-0" and "+0" both give "0".
    if (parsed->m_dValue == 0) {
        parsed->m_dValue = 0;
        return parsed;
    }
    parsed->m_dValue = negative ? -parsed->m_dValue : parsed->m_dValue;
    parsed->m_strText = (negative ? "-" : "+") + parsed->m_strText;
    return parsed;
}

std::optional<long long> ParseVolumeText(std::string_view text)
{
    text = Trim(text);
    std::string digits;
    for (char c : text) {
        if (c == ',')
            continue;
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        digits += c;
    }
    // Commas are skipped wherever they stand, so "1,2,3" reads 123. Fifteen digits at most keeps
    // stoll within range, and text with no digits is refused.
    if (digits.empty() || digits.size() > 15)
        return std::nullopt;
    return std::stoll(digits);
}
