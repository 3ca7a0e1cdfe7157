#pragma once
// A fixed program clock for the life of the object, so a target's result does not
// depend on when it runs.

#include "platform/Clock.h"

// Tuesday 3 June 1997 16:00 UTC, during a trading session.
inline constexpr std::time_t kFuzzNow = 865353600;

class CFuzzClockScope {
public:
    CFuzzClockScope()
        : m_previous(SetClock([] { return kFuzzNow; }))
    {
    }
    ~CFuzzClockScope() { SetClock(std::move(m_previous)); }
    CFuzzClockScope(const CFuzzClockScope&) = delete;
    CFuzzClockScope& operator=(const CFuzzClockScope&) = delete;

private:
    ClockFunction m_previous;
};
