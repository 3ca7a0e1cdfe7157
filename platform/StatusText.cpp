/*
 * Keeps the message pane and update pane sinks behind one mutex. Emit copies a sink under the lock
 * and formats only when one is installed. It then calls the sink outside the lock with the text
 * cut to kMaxStatusText bytes.
 */
#include "platform/StatusText.h"

#include <cstdarg>
#include <mutex>

namespace {
std::mutex g_sinkMutex;
StatusTextSink g_statusSink;
StatusTextSink g_updateSink;

void Emit(const StatusTextSink& slot, const char* format, va_list args)
{
    StatusTextSink sink;
    {
        std::lock_guard lock(g_sinkMutex);
        sink = slot;
    }
    if (!sink)
        return;
    CString text;
    // FormatV consumes args; the variadic callers own va_start and va_end around this call.
    text.FormatV(format, args);
    sink(CutToLength(text, kMaxStatusText));
}

StatusTextSink Swap(StatusTextSink& slot, StatusTextSink sink)
{
    std::lock_guard lock(g_sinkMutex);
    std::swap(slot, sink);
    return sink;
}
}

CString CutToLength(const CString& text, int maxBytes)
{
    if (text.GetLength() <= maxBytes)
        return text;
    int cut = maxBytes;
    // Step back over continuation bytes so the cut lands before a character's first byte.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.Left(cut);
}

void SetStatusText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Emit(g_statusSink, format, args);
    va_end(args);
}

void SetUpdateText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Emit(g_updateSink, format, args);
    va_end(args);
}

StatusTextSink SetStatusTextSink(StatusTextSink sink)
{
    // An empty function installed here makes Emit return before formatting anything.
    return Swap(g_statusSink, std::move(sink));
}

StatusTextSink SetUpdateTextSink(StatusTextSink sink)
{
    return Swap(g_updateSink, std::move(sink));
}
