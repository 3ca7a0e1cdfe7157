#pragma once
// The status bar's two texts, settable from any thread: the message pane
// (SetStatusText) and the update pane (SetUpdateText). A text holds at most 511
// bytes, cut on a character boundary. The desktop's main frame installs the sinks;
// the command-line tool prints; tests record.

#include <functional>

#include "platform/CString.h"

using StatusTextSink = std::function<void(const CString& text)>;

constexpr int kMaxStatusText = 511;

void SetStatusText(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetUpdateText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Install sinks (an empty function drops the texts); each returns the previous sink.
StatusTextSink SetStatusTextSink(StatusTextSink sink);
StatusTextSink SetUpdateTextSink(StatusTextSink sink);

// Installs a message pane sink for the life of the object (tests).
class CStatusTextScope {
public:
    explicit CStatusTextScope(StatusTextSink sink)
        : m_previous(SetStatusTextSink(std::move(sink)))
    {
    }
    ~CStatusTextScope() { SetStatusTextSink(std::move(m_previous)); }
    CStatusTextScope(const CStatusTextScope&) = delete;
    CStatusTextScope& operator=(const CStatusTextScope&) = delete;

private:
    StatusTextSink m_previous;
};

// Cuts a text to at most maxBytes without splitting a UTF-8 character.
CString CutToLength(const CString& text, int maxBytes);
