// The libFuzzer entry of one fuzz program: TAVRIN_FUZZ_ENTRY names the target's entry
// function. A failed check aborts with its message, so libFuzzer keeps the input as a
// crash; any other escaping exception ends the program the same way.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/targets/FuzzCheck.h"
#include "fuzz/targets/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        TAVRIN_FUZZ_ENTRY(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const CFuzzCheckFailure& failure) {
        std::fprintf(stderr, "fuzz check failed: %s\n", failure.what());
        std::abort();
    }
    return 0;
}
