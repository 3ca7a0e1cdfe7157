/*
 * Installs a message-box handler for the log's lifetime. Each text is stored once in m_texts and
 * printed the first time it arrives; repeats are only counted. m_order keeps every message as an
 * index into m_texts, so Messages() can rebuild the full sequence.
 */
#include "cli/MessageLog.h"

#include <cstdio>

#include "platform/Utf8.h"

CMessageLog::CMessageLog()
    : m_scope([this](const CString& text, unsigned type) {
        std::uint32_t number = 0;
        while (number < m_texts.size() && m_texts[number].text != text)
            ++number;
        if (number == m_texts.size()) {
            m_texts.push_back({ text, 0 });
            // A message may quote the file (a symbol), which must not drive the terminal.
            std::fprintf(stderr, "%s\n", TerminalLines(text).c_str());
            std::fflush(stderr);
        } else {
            ++m_texts[number].repeats;
        }
        m_order.push_back(number);
        // The low four bits hold the button set: yes/no boxes are answered IDNO, all others IDOK.
        unsigned buttons = type & 0xF;
        return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO : IDOK;
    })
{
}

CMessageLog::~CMessageLog()
{
    for (const CText& text : m_texts)
        if (text.repeats > 0)
            std::fprintf(stderr, "%s (repeated %d times)\n", TerminalLines(text.text).c_str(), text.repeats);
}

std::vector<CString> CMessageLog::Messages() const
{
    std::vector<CString> messages;
    messages.reserve(m_order.size());
    for (const std::uint32_t number : m_order)
        messages.push_back(m_texts[number].text);
    return messages;
}
