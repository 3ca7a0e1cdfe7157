#include "trading/TradeText.h"

#include <cctype>

#include "platform/Numbers.h"

namespace {

CString DigitsOf(const CString& text)
{
    CString digits;
    for (char c : text.str()) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
    }
    return digits;
}

} // namespace

int DigitsToInt(const CString& text)
{
    return AtoI(DigitsOf(text));
}

CString DayField(const CString& date)
{
    const int slash = date.Find('/');
    if (slash == -1)
        return date.Mid(3, 2);
    const int next = date.Find('/', slash + 1);
    const CString day = next == -1 ? date.Mid(slash + 1) : date.Mid(slash + 1, next - slash - 1);
    return DigitsOf(day);
}

CString MoneyText(const CString& number)
{
    CString text = "$" + number;
    const int point = text.Find('.');
    if (point != -1)
        text = text.Left(point + 3);
    return text;
}
