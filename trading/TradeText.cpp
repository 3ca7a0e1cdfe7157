/*
 * Reads numbers out of typed trade texts and formats money: DayField and DayText find the same day
 * part of a date, DigitsToInt reads the digits of any text, and MoneyText cuts a decimal string to
 * cents.
 */
#include "trading/TradeText.h"

#include <cctype>
#include <climits>

#include "platform/Numbers.h"

namespace {

CString DigitsOf(const CString& text)
{
    CString digits;
    for (char c : std::string_view(text)) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
    }
    return digits;
}

} // namespace

int DigitsToInt(std::string_view text)
{
    // atoi of the digits alone; a value beyond the largest int reads as the largest.
    long long value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            continue;
        value = value * 10 + (c - '0');
        // Checked after every digit, so the value never grows past INT_MAX times ten plus nine,
        // well inside long long.
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

CString DayField(const CString& date)
{
    const std::string_view day = DayText(date);
    return date.Find('/') == -1 ? CString(day) : DigitsOf(CString(day));
}

std::string_view DayText(std::string_view date)
{
    const std::size_t slash = date.find('/');
    if (slash == std::string_view::npos)
        return date.size() > 3 ? date.substr(3, 2) : std::string_view();
    const std::size_t next = date.find('/', slash + 1);
    return date.substr(slash + 1, next == std::string_view::npos ? std::string_view::npos : next - slash - 1);
}

CString MoneyText(const CString& number)
{
    CString text = "$" + number;
    const int point = text.Find('.');
    if (point != -1)
        text = text.Left(point + 3);
    return text;
}
