#include "cli/MessageLog.h"

#include <cstdio>

CMessageLog::CMessageLog()
    : m_scope([this](const CString& text, unsigned type) {
        m_messages.push_back(text);
        bool repeated = false;
        for (auto& [printed, repeats] : m_printed) {
            if (printed == text) {
                ++repeats;
                repeated = true;
                break;
            }
        }
        if (!repeated) {
            m_printed.emplace_back(text, 0);
            std::fprintf(stderr, "%s\n", text.c_str());
            std::fflush(stderr);
        }
        unsigned buttons = type & 0xF;
        return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO : IDOK;
    })
{
}

CMessageLog::~CMessageLog()
{
    for (const auto& [text, repeats] : m_printed)
        if (repeats > 0)
            std::fprintf(stderr, "%s (repeated %d times)\n", text.c_str(), repeats);
}
