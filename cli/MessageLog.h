#pragma once
// While alive, message-box texts are kept in order, every one, and go to standard
// error, one a line, as they arise; a text already printed is not printed again, and
// when the log ends each repeated text is printed once more with "(repeated N times)".
// A damaged file can raise one message millions of times: each is kept as the number
// of its text.

#include <cstdint>
#include <vector>

#include "platform/MessageBox.h"

class CMessageLog {
public:
    CMessageLog();
    ~CMessageLog();
    CMessageLog(const CMessageLog&) = delete;
    CMessageLog& operator=(const CMessageLog&) = delete;

    // Every message, in order.
    std::vector<CString> Messages() const;

private:
    struct CText {
        CString text;
        int repeats = 0;
    };
    std::vector<CText> m_texts;         // each text once, in the order first raised
    std::vector<std::uint32_t> m_order; // every message, as its text's number
    CMessageBoxScope m_scope;
};
