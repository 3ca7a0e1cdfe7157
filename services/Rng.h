#pragma once
// Counter-based random numbers: a value depends only on its inputs (seed, symbol,
// day, step), so the simulated market gives the same prices whatever order pages
// are asked for in, and whatever has been cached.

#include <cmath>
#include <cstdint>
#include <string_view>

inline std::uint64_t Mix64(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

inline std::uint64_t HashText(std::string_view text)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return Mix64(h);
}

inline std::uint64_t HashOf(std::uint64_t a, std::uint64_t b, std::uint64_t c = 0, std::uint64_t d = 0)
{
    return Mix64(Mix64(Mix64(Mix64(a) ^ b) ^ c) ^ d);
}

// Uniform in (0, 1), never 0 so that logarithms stay finite.
inline double UnitOf(std::uint64_t h)
{
    return (static_cast<double>(h >> 11) + 0.5) / 9007199254740992.0;
}

// Standard normal variate from one hash (Box-Muller on two halves of the stream).
inline double NormalOf(std::uint64_t h)
{
    constexpr double kTwoPi = 6.283185307179586;
    const double u1 = UnitOf(h);
    const double u2 = UnitOf(Mix64(h ^ 0x5bd1e995ULL));
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(kTwoPi * u2);
}
