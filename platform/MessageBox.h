#pragma once
// The one way the program shows a message box. The desktop installs a handler that
// shows a modal box captioned with the application title (from any thread); the
// command-line tool prints to standard error; tests record the texts.

#include <functional>

#include "platform/CString.h"

enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
};

enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

using MessageBoxHandler = std::function<int(const CString& text, unsigned type)>;

// Shows the text and returns the button chosen. Without a handler the text goes to
// standard error and the answer is IDOK (or IDNO for a question).
int AfxMessageBox(const CString& text, unsigned type = MB_OK);

// Installs a handler and returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// Installs a handler for the life of the object (tests, the command-line tool).
class CMessageBoxScope {
public:
    explicit CMessageBoxScope(MessageBoxHandler handler) : m_previous(SetMessageBoxHandler(std::move(handler))) {}
    ~CMessageBoxScope() { SetMessageBoxHandler(std::move(m_previous)); }
    CMessageBoxScope(const CMessageBoxScope&) = delete;
    CMessageBoxScope& operator=(const CMessageBoxScope&) = delete;

private:
    MessageBoxHandler m_previous;
};
