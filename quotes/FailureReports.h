#pragma once
// Fetch failures as the user sees them, one at a time. A failure is shown with the HTTP
// layer's text in a notice (a message that leaves the window usable), and the worker
// that met it waits until the user closes it, as it would for a message box. Failures
// of other workers while that notice is open are not shown again: they wait for it too,
// and when it closes they are counted ("N more requests failed") and go on at once.
// At program end (Close) every waiting worker goes on at once.

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/CString.h"
#include "quotes/ReplyChannel.h"

class CFailureReports : public std::enable_shared_from_this<CFailureReports> {
public:
    explicit CFailureReports(std::shared_ptr<CReplyReceiver> receiver);

    // From a worker. Returns -1 when this failure was counted under a notice already
    // open; otherwise the number of other failures counted while its own notice was open.
    int Report(const CString& text);
    // The failures now waiting on an open notice.
    int Waiting() const;
    // Program end: no more notices; waiting workers go on.
    void Close();

    // The text that counts the failures held under one notice.
    static CString CountText(int failures);

private:
    // One shown notice and the failures counted under it. Each notice keeps its own
    // count: a worker released by one notice may fail again and open the next before
    // the first notice's worker has woken to read its count.
    struct Notice {
        bool open = true;
        int held = 0;
    };
    void OnNoticeClosed(const std::shared_ptr<Notice>& notice);

    std::shared_ptr<CReplyReceiver> m_pReceiver;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::shared_ptr<Notice> m_pOpen; // the notice now shown, if any
    bool m_bClosed = false;
    int m_nWaiting = 0;
};
