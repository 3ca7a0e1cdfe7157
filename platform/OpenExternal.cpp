/*
 * Holds one handler behind a mutex; OpenExternal copies it under the lock, calls it outside, and
 * returns false when none is installed.
 */
#include "platform/OpenExternal.h"

#include <mutex>

namespace {
std::mutex g_handlerMutex;
OpenExternalHandler g_handler;
}

bool OpenExternal(const QUrl& url)
{
    OpenExternalHandler handler;
    {
        std::lock_guard lock(g_handlerMutex);
        handler = g_handler;
    }
    return handler && handler(url);
}

OpenExternalHandler SetOpenExternalHandler(OpenExternalHandler handler)
{
    std::lock_guard lock(g_handlerMutex);
    std::swap(g_handler, handler);
    return handler;
}
