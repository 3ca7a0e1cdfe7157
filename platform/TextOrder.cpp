/*
 * Orders texts case-insensitively by the locale's collation, with one collator per thread; byte
 * strings are first decoded the way the screen shows them.
 */
#include "platform/TextOrder.h"

#include <QCollator>

#include "platform/DisplayText.h"

int CompareNoCase(const CString& a, const CString& b)
{
    return CompareNoCase(ToDisplayText(a), ToDisplayText(b));
}

int CompareNoCase(const QString& a, const QString& b)
{
    static thread_local QCollator collator = [] {
        QCollator made;
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    const int order = collator.compare(a, b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
