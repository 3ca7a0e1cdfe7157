#pragma once
// The one way the program hands a file or folder to the user's desktop: a web page to
// the browser, a folder to the file manager. The desktop program installs a handler
// that asks the desktop (QDesktopServices); tests record what would have been opened.

#include <QUrl>

#include <functional>

// Returns whether the desktop took the address.
using OpenExternalHandler = std::function<bool(const QUrl& url)>;

// Hands url to the installed handler. Without one nothing is opened (false).
bool OpenExternal(const QUrl& url);

// Installs a handler and returns the previous one.
OpenExternalHandler SetOpenExternalHandler(OpenExternalHandler handler);

// Installs a handler for the life of the object (tests).
class COpenExternalScope {
public:
    explicit COpenExternalScope(OpenExternalHandler handler)
        : m_previous(SetOpenExternalHandler(std::move(handler)))
    {
    }
    ~COpenExternalScope() { SetOpenExternalHandler(std::move(m_previous)); }
    COpenExternalScope(const COpenExternalScope&) = delete;
    COpenExternalScope& operator=(const COpenExternalScope&) = delete;

private:
    OpenExternalHandler m_previous;
};
