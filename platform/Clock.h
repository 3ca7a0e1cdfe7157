#pragma once
// The program's one source of the current time. Tests set a clock of their own.

#include <ctime>
#include <functional>

using ClockFunction = std::function<std::time_t()>;

// Seconds since the epoch, from the installed clock (the system clock by default).
std::time_t CurrentTime();

// Installs a clock (an empty function restores the system clock); returns the previous one.
ClockFunction SetClock(ClockFunction clock);

// Local broken-down time of a moment.
std::tm LocalTime(std::time_t when);
