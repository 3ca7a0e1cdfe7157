#pragma once
// Stored byte strings as the screen shows them, and typed text as it is stored.

#include <QString>

#include "platform/CString.h"

// The text as shown: UTF-8 when valid, else Windows-1252.
QString ToDisplayText(std::string_view text);
// Typed text as stored: UTF-8 bytes.
CString FromDisplayText(const QString& text);
