#include "cli/MessageLog.h"

#include <cstdio>

CMessageLog::CMessageLog()
    : m_scope([this](const CString& text, unsigned type) {
        m_messages.push_back(text);
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
        unsigned buttons = type & 0xF;
        return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO : IDOK;
    })
{
}
