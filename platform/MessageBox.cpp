/*
 * The message, notice and choice handlers sit behind one mutex. Each call copies its handler under
 * the lock and calls the copy outside it, so a handler that keeps a box open, or that installs
 * another handler, neither holds nor retakes the lock. Without a handler each call falls back to
 * standard error. CMessageOnceScope swaps in a filtering message box handler that remembers the
 * texts already shown and counts their repeats, then puts the earlier handler back when it ends.
 */
#include "platform/MessageBox.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace {
std::mutex g_handlerMutex;
MessageBoxHandler g_handler;
MessageNoticeHandler g_noticeHandler;
MessageChoiceHandler g_choiceHandler;
}

int AfxMessageBox(const CString& text, unsigned type)
{
    MessageBoxHandler handler;
    {
        std::lock_guard lock(g_handlerMutex);
        handler = g_handler;
    }
    if (handler)
        return handler(text, type);
    std::fprintf(stderr, "%s\n", text.c_str());
    // Masking with 0xF keeps only the button bits, so MB_YESNO | MB_ICONQUESTION (0x24) still
    // counts as a question and gets IDNO.
    return (type & 0xF) == MB_YESNO || (type & 0xF) == MB_YESNOCANCEL ? IDNO : IDOK;
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard lock(g_handlerMutex);
    std::swap(g_handler, handler);
    return handler;
}

void ShowMessageNotice(const CString& text, std::function<void()> closed)
{
    MessageNoticeHandler handler;
    {
        std::lock_guard lock(g_handlerMutex);
        handler = g_noticeHandler;
    }
    if (handler) {
        handler(text, std::move(closed));
        return;
    }
    // The fallback box has closed by the time it returns, so closed runs at once on this thread.
    AfxMessageBox(text, MB_OK);
    if (closed)
        closed();
}

MessageNoticeHandler SetMessageNoticeHandler(MessageNoticeHandler handler)
{
    std::lock_guard lock(g_handlerMutex);
    std::swap(g_noticeHandler, handler);
    return handler;
}

int AfxMessageChoice(const CString& text, const std::vector<CString>& buttons)
{
    MessageChoiceHandler handler;
    {
        std::lock_guard lock(g_handlerMutex);
        handler = g_choiceHandler;
    }
    // last is -1 when buttons is empty. A handler's answer outside 0..last becomes last, the
    // button that leaves things as they are.
    const int last = static_cast<int>(buttons.size()) - 1;
    if (handler) {
        const int chosen = handler(text, buttons);
        return chosen >= 0 && chosen <= last ? chosen : last;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
    return last;
}

MessageChoiceHandler SetMessageChoiceHandler(MessageChoiceHandler handler)
{
    std::lock_guard lock(g_handlerMutex);
    std::swap(g_choiceHandler, handler);
    return handler;
}

struct CMessageOnceScope::CSeen {
    std::vector<std::pair<CString, int>> messages; // each text shown, with its repeats
};

CMessageOnceScope::CMessageOnceScope(Report report)
    : m_pSeen(std::make_shared<CSeen>())
    , m_report(std::move(report))
{
    std::lock_guard lock(g_handlerMutex);
    m_previous = g_handler;
    // The filter holds the seen list through a shared pointer and the previous handler by copy. A
    // repeated text returns IDOK without reaching previous, whatever type was asked. Texts are
    // compared one by one in the order first shown.
    g_handler = [seen = m_pSeen, previous = m_previous](const CString& text, unsigned type) -> int {
        for (auto& [shown, repeats] : seen->messages) {
            if (shown == text) {
                ++repeats;
                return IDOK;
            }
        }
        seen->messages.emplace_back(text, 0);
        if (previous)
            return previous(text, type);
        std::fprintf(stderr, "%s\n", text.c_str());
        return IDOK;
    };
}

CMessageOnceScope::~CMessageOnceScope()
{
    {
        std::lock_guard lock(g_handlerMutex);
        // The handler captured at construction is put back, and the report runs only after the
        // lock is released.
        g_handler = std::move(m_previous);
    }
    if (!m_report)
        return;
    for (const auto& [text, repeats] : m_pSeen->messages)
        if (repeats > 0)
            m_report(text, repeats);
}
