#pragma once
// The desktop's reply channel: a worker's task runs on the user-interface thread while
// the worker waits, like a synchronous window message. Once closed (program end) every
// waiting and later call returns false at once, so no worker can hold up the exit; a
// task that has already started is waited for, since it may use the caller's data.

#include <condition_variable>
#include <memory>
#include <mutex>

#include "quotes/ReplyChannel.h"

class CQtReplyReceiver final : public CReplyReceiver {
public:
    CQtReplyReceiver();
    bool Call(std::function<void()> task) override;
    void Close() override;
    bool IsClosed() const;
    // Calls from other threads waiting for their task to run.
    int WaitingCalls() const;

private:
    struct CShared {
        std::mutex mutex;
        std::condition_variable changed;
        bool bClosed = false;
        int nWaiting = 0;
    };
    std::shared_ptr<CShared> m_pShared = std::make_shared<CShared>();
};
