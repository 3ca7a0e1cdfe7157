#pragma once
// The one way the program shows a message box. The desktop installs a handler that
// shows a modal box captioned with the application title (from any thread); the
// command-line tool prints to standard error; tests record the texts.

#include <functional>
#include <memory>
#include <vector>

#include "platform/CString.h"

enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
};

enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

using MessageBoxHandler = std::function<int(const CString& text, unsigned type)>;

// Shows the text and returns the button chosen. Without a handler the text goes to
// standard error and the answer is IDOK (or IDNO for a question).
int AfxMessageBox(const CString& text, unsigned type = MB_OK);

// Installs a handler and returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// A notice: a message shown without holding up the thread that shows it, for as long
// as the user keeps it open; closed runs (on the showing thread) once it is closed.
// Without a handler it is a plain message box, closed as soon as it returns.
using MessageNoticeHandler = std::function<void(const CString& text, std::function<void()> closed)>;
void ShowMessageNotice(const CString& text, std::function<void()> closed);
MessageNoticeHandler SetMessageNoticeHandler(MessageNoticeHandler handler);

// A question answered by one of buttons of its own ("Reload", "Overwrite", ...): shows
// the text and returns the index of the button chosen. The last button is the one that
// leaves things as they are: Escape or closing the box chooses it, and so does the
// program without a handler (the text then goes to standard error).
using MessageChoiceHandler = std::function<int(const CString& text, const std::vector<CString>& buttons)>;
int AfxMessageChoice(const CString& text, const std::vector<CString>& buttons);
MessageChoiceHandler SetMessageChoiceHandler(MessageChoiceHandler handler);

// Installs a handler for the life of the object (tests, the command-line tool).
class CMessageBoxScope {
public:
    explicit CMessageBoxScope(MessageBoxHandler handler)
        : m_previous(SetMessageBoxHandler(std::move(handler)))
    {
    }
    ~CMessageBoxScope() { SetMessageBoxHandler(std::move(m_previous)); }
    CMessageBoxScope(const CMessageBoxScope&) = delete;
    CMessageBoxScope& operator=(const CMessageBoxScope&) = delete;

private:
    MessageBoxHandler m_previous;
};

// While a file is opened: a message already shown is not shown again; the box returns
// IDOK at once. When the scope ends, report gets each repeated message with the number
// of its repeats (the desktop puts it in the status bar), in the order first shown.
class CMessageOnceScope {
public:
    using Report = std::function<void(const CString& text, int repeats)>;
    explicit CMessageOnceScope(Report report);
    ~CMessageOnceScope();
    CMessageOnceScope(const CMessageOnceScope&) = delete;
    CMessageOnceScope& operator=(const CMessageOnceScope&) = delete;

private:
    struct CSeen;
    std::shared_ptr<CSeen> m_pSeen;
    MessageBoxHandler m_previous;
    Report m_report;
};

// Installs a choice handler for the life of the object (tests).
class CMessageChoiceScope {
public:
    explicit CMessageChoiceScope(MessageChoiceHandler handler)
        : m_previous(SetMessageChoiceHandler(std::move(handler)))
    {
    }
    ~CMessageChoiceScope() { SetMessageChoiceHandler(std::move(m_previous)); }
    CMessageChoiceScope(const CMessageChoiceScope&) = delete;
    CMessageChoiceScope& operator=(const CMessageChoiceScope&) = delete;

private:
    MessageChoiceHandler m_previous;
};

// Installs a notice handler for the life of the object (tests).
class CMessageNoticeScope {
public:
    explicit CMessageNoticeScope(MessageNoticeHandler handler)
        : m_previous(SetMessageNoticeHandler(std::move(handler)))
    {
    }
    ~CMessageNoticeScope() { SetMessageNoticeHandler(std::move(m_previous)); }
    CMessageNoticeScope(const CMessageNoticeScope&) = delete;
    CMessageNoticeScope& operator=(const CMessageNoticeScope&) = delete;

private:
    MessageNoticeHandler m_previous;
};
