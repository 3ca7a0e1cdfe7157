#pragma once
// The shares held of a ticker are an unsigned 32-bit count. Changes to it go through
// here, so that a count can never wrap around to a number near four billion.

#include <cstdint>

// The count after adding change (negative for shares that leave): held + change, kept
// within 0 and the largest count.
std::uint32_t ChangeShareCount(std::uint32_t held, std::int64_t change);
