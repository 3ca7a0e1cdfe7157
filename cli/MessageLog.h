#pragma once
// While alive, message-box texts are kept in order, every one, and go to standard
// error, one a line, as they arise; a text already printed is not printed again, and
// when the log ends each repeated text is printed once more with "(repeated N times)".

#include <vector>

#include "platform/MessageBox.h"

class CMessageLog {
public:
    CMessageLog();
    ~CMessageLog();
    CMessageLog(const CMessageLog&) = delete;
    CMessageLog& operator=(const CMessageLog&) = delete;

    const std::vector<CString>& Messages() const { return m_messages; }

private:
    std::vector<CString> m_messages;
    std::vector<std::pair<CString, int>> m_printed; // each text printed, with its repeats
    CMessageBoxScope m_scope;
};
