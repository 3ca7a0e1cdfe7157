/*
 * CurrentTime copies the installed clock under the lock and calls it outside, so a clock that
 * calls SetClock cannot deadlock.
 */
#include "platform/Clock.h"

#include <mutex>

namespace {
std::mutex g_clockMutex;
ClockFunction g_clock;
}

std::time_t CurrentTime()
{
    ClockFunction clock;
    {
        std::lock_guard lock(g_clockMutex);
        clock = g_clock;
    }
    return clock ? clock() : std::time(nullptr);
}

ClockFunction SetClock(ClockFunction clock)
{
    std::lock_guard lock(g_clockMutex);
    std::swap(g_clock, clock);
    return clock;
}

std::tm LocalTime(std::time_t when)
{
    std::tm result {};
    localtime_r(&when, &result);
    return result;
}
