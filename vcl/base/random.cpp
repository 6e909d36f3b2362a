// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/base/random.h"

#include <utility>

namespace vcl {

namespace {

std::uint32_t seed = 0;
std::uint64_t state = 0;
std::function<double()> replacement;

// SplitMix64: small, fast, and good enough for drawing mines.
std::uint64_t Next()
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void SetRandSeed(std::uint32_t new_seed)
{
    seed = new_seed;
    state = new_seed;
}

std::uint32_t RandSeed()
{
    return seed;
}

double Random()
{
    if (replacement)
        return replacement();
    // 53 random bits fill a double's mantissa exactly.
    return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

void SetRandomSource(std::function<double()> source)
{
    replacement = std::move(source);
}

}  // namespace vcl
