#pragma once
// The one way a price alert reaches the user outside the window: a desktop notification.
// Showing one returns at once; a desktop without a notification service (or without a
// session bus) shows nothing and says nothing. The desktop shows them through the
// freedesktop notification service on the session bus; tests may install another.

#include "platform/CString.h"

class CDesktopNotice {
public:
    virtual ~CDesktopNotice() = default;
    // Shows a notification with a one-line summary and a body (stored bytes: UTF-8, or
    // Windows-1252 when not valid UTF-8). The next one takes the place of the last.
    virtual void Show(const CString& summary, const CString& body) = 0;
};

// The notice installed, or else the desktop's (made on first use, living as long as
// the application object).
CDesktopNotice& DesktopNotice();

// Installs a notice (not owned; null brings back the desktop's) and returns the one
// installed before.
CDesktopNotice* SetDesktopNotice(CDesktopNotice* notice);
