#pragma once
// What the commands that fetch share: the options --timeout and --server, and a run
// of the quote feed (the desktop program's worker pool and reply path) until every
// request is answered, with status texts on standard error.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "cli/CliCommand.h"
#include "platform/StatusText.h"
#include "quotes/QuoteFeed.h"
#include "quotes/StdReplyReceiver.h"

// --timeout SECONDS and --server ENTRY=ADDRESS. The server overrides hold for the
// command's run: they are cleared when this goes.
class CFetchOptions {
public:
    CFetchOptions() = default;
    ~CFetchOptions();
    CFetchOptions(const CFetchOptions&) = delete;
    CFetchOptions& operator=(const CFetchOptions&) = delete;

    // Takes these options from the command line; kExitOk, or the usage error printed.
    int Read(const CCliCall& call);

    double m_timeoutSeconds = 0; // 0: wait until every request is answered
};

// Status texts go to standard error while it lives.
class CStatusToStderr {
public:
    CStatusToStderr();
    ~CStatusToStderr();
    CStatusToStderr(const CStatusToStderr&) = delete;
    CStatusToStderr& operator=(const CStatusToStderr&) = delete;

private:
    StatusTextSink m_status;
    StatusTextSink m_update;
};

// A feed with its pool started, for one command. doc must outlive it. Status texts go
// to standard error unless statusToStderr is false (the caller has sinks of its own).
class CFeedRun {
public:
    CFeedRun(CTavrinDoc& doc, CQuoteFeedObserver* observer, bool statusToStderr = true);
    CFeedRun(const CFeedRun&) = delete;
    CFeedRun& operator=(const CFeedRun&) = delete;

    CQuoteFeed& Feed() { return m_feed; }
    // Runs the replies that arrive within timeout, for a command that keeps the feed
    // across several refreshes and watches keys and a clock between these calls.
    void RunReplies(std::chrono::milliseconds timeout) { m_receiver->RunFor(timeout); }
    // Runs the replies until every request is answered or timeoutSeconds (0: no limit)
    // pass, then ends the workers. Returns the requests left unanswered, which it
    // names on standard error.
    int Finish(double timeoutSeconds);

private:
    std::optional<CStatusToStderr> m_status;
    std::shared_ptr<CStdReplyReceiver> m_receiver = std::make_shared<CStdReplyReceiver>();
    CQuoteFeed m_feed;
};
