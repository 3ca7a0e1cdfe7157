#pragma once
// What a fuzz target checks beyond "no crash". A failed check throws; the libFuzzer
// program turns that into a crash with the message, and the replay test into a test
// failure naming the input.

#include <stdexcept>
#include <string>

class CFuzzCheckFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void FuzzCheckFailed(const std::string& what, const char* file, int line);

// what is built only when the check fails, so it may describe the case at length.
#define FUZZ_CHECK(condition, what)                                                                                    \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            FuzzCheckFailed(what, __FILE__, __LINE__);                                                                 \
    } while (false)
