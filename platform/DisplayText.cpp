/*
 * Converts stored bytes to screen text and back, with UTF-8 as the stored form.
 */
#include "platform/DisplayText.h"

#include "platform/Utf8.h"

QString ToDisplayText(std::string_view text)
{
    std::string utf8 = DisplayUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

CString FromDisplayText(const QString& text)
{
    return CString(text.toStdString());
}
