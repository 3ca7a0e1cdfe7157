#pragma once
// How a worker thread hands work to the receiver's thread (the user-interface thread
// of the desktop, the main loop of the command-line tool and the tests) and waits for
// it, in the way a synchronous window message would.

#include <functional>

class CReplyReceiver {
public:
    virtual ~CReplyReceiver() = default;

    // Runs task on the receiver's thread and waits until it has run. Returns false at
    // once, without running it, when the receiver is gone or shutting down; a call
    // waiting when the receiver closes returns false too.
    virtual bool Call(std::function<void()> task) = 0;

    // Marks the receiver as gone: every waiting and later Call returns false.
    virtual void Close() = 0;
};
