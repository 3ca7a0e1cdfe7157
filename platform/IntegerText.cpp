/*
 * Reads a dialog's number field: spaces and tabs around it are trimmed, a signed field may take
 * one sign, and the digits must fill all the rest and fit the field's type.
 */
#include "platform/IntegerText.h"

#include <charconv>

namespace {
bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

// Only spaces and tabs are trimmed, so a newline before or after the number stays in the text and
// makes ReadDigits refuse it.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Digits only, all of them read, and in range of T.
template <class T>
bool ReadDigits(std::string_view digits, T& value)
{
    // The first character must be a digit, because from_chars on a signed type would take a '-' of
    // its own. This refuses "+-5" and "--5" after the caller has taken one sign, and it refuses a
    // blank after the sign, as in "- 5".
    if (digits.empty() || digits.front() < '0' || digits.front() > '9')
        return false;
    T read {};
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), read);
    // An out-of-range value sets ec, and anything after the digits (as in "12a" or "1 2") leaves
    // ptr short of the end; either refuses the text.
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size())
        return false;
    value = read;
    return true;
}
}

bool ReadSignedText(std::string_view text, std::int32_t& value)
{
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Read with the sign attached so that the most negative number fits.
    std::int64_t magnitude = 0;
    if (!ReadDigits(text, magnitude))
        return false;
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    // For "-2147483648" the magnitude 2147483648 fits in int64 and its negation is INT32_MIN, so
    // it is kept. "2147483648" has no sign and exceeds INT32_MAX, so it is refused.
    if (signedValue < INT32_MIN || signedValue > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(signedValue);
    return true;
}

bool ReadUnsignedText(std::string_view text, std::uint32_t& value)
{
    // No sign is taken here, so "+5" fails the digit check, and "4294967296" fails from_chars as
    // out of range.
    return ReadDigits(TrimBlanks(text), value);
}
