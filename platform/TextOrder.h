#pragma once
// The system's order of texts as the screen shows them: case-insensitive, by the
// locale's collation. Sorted lists (the quotes view's symbol column, the ticker lists of
// the dialogs) use it.

#include <QString>

#include "platform/CString.h"

// Negative when a comes first, positive when b does, 0 when they sort alike.
int CompareNoCase(const CString& a, const CString& b);
// The same for texts already decoded for the screen (ToDisplayText), for sorting many
// rows without decoding each text at every comparison.
int CompareNoCase(const QString& a, const QString& b);
