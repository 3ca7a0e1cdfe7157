/*
 * Sums held and change in 64 bits, then clamps to 0..UINT32_MAX, so 5 + (-8) gives 0.
 */
#include "trading/ShareCount.h"

#include <algorithm>
#include <limits>

std::uint32_t ChangeShareCount(std::uint32_t held, std::int64_t change)
{
    const std::int64_t count = static_cast<std::int64_t>(held) + change;
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::uint32_t>::max()));
}
