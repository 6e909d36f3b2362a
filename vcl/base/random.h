// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the game. The program's one pseudo-random generator: a 32-bit seed, and
// uniform real numbers in [0, 1). The same seed gives the same numbers on
// every platform.

#include <cstdint>
#include <functional>

namespace vcl {

void SetRandSeed(std::uint32_t seed);
std::uint32_t RandSeed();

// The next number in [0, 1).
double Random();

// Tests put their own numbers in place of the generator's; an empty function
// restores it.
void SetRandomSource(std::function<double()> source);

}  // namespace vcl
