#pragma once
// While alive, message-box texts go to standard error, one a line, as they arise, and
// are kept in order.

#include <vector>

#include "platform/MessageBox.h"

class CMessageLog {
public:
    CMessageLog();
    const std::vector<CString>& Messages() const { return m_messages; }

private:
    std::vector<CString> m_messages;
    CMessageBoxScope m_scope;
};
