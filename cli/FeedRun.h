#pragma once
// What the commands that fetch through the worker pool share: the --timeout and
// --server options, status texts on standard error, and a feed whose replies run on
// the command's own thread until every request is answered or the time runs out.

#include <cstddef>
#include <memory>

#include "cli/Commands.h"
#include "platform/StatusText.h"
#include "quotes/QuoteFeed.h"
#include "quotes/StdReplyReceiver.h"

// The options of a fetch. The --server overrides it reads hold until it goes.
class CFetchOptions {
public:
    CFetchOptions() = default;
    ~CFetchOptions();
    CFetchOptions(const CFetchOptions&) = delete;
    CFetchOptions& operator=(const CFetchOptions&) = delete;

    enum EResult { kNotFetchOption, kRead, kBad };
    // Reads args[i] with its value when it is --timeout or --server (i then points at
    // the value). kBad: the usage error has been printed with usage.
    EResult Read(const CommandArgs& args, size_t& i, const char* usage);

    double m_dTimeoutSeconds = 0; // 0: wait until every request is answered
};

// Sends status texts to standard error while alive.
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

// The worker pool of one command, replying to the thread that made it.
class CCommandFeed {
public:
    explicit CCommandFeed(CTavrinDoc* doc, CQuoteFeedObserver* observer = nullptr);
    CCommandFeed(const CCommandFeed&) = delete;
    CCommandFeed& operator=(const CCommandFeed&) = delete;

    CQuoteFeed& Feed() { return m_feed; }
    // Runs replies until no request is outstanding or timeoutSeconds pass (0: no
    // limit), then shuts the pool down (transfers still in flight are cancelled).
    // Returns the requests left unanswered.
    int Run(double timeoutSeconds);

private:
    std::shared_ptr<CStdReplyReceiver> m_pReceiver;
    CQuoteFeed m_feed;
};
