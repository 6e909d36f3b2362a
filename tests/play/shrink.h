// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Narrowing a failing sequence down to the shortest list of events that
// still shows it.

#include "tests/play/events.h"

#include <cstdint>
#include <string>
#include <vector>

namespace play {

// The shortest list of events that still shows a difference of the same
// kind: first the events up to the difference, then without single events
// (and single events inside sweeps) as long as it still shows.
std::vector<Event> Shrink(std::uint64_t seed, std::vector<Event> events, const std::string& kind);

// The events' numbers as DURGONDA_PLAY_KEEP takes them back: "12" for event
// 12, "12/0/2" for it with only the input 0 and 2 of those during its sweep.
std::string KeepList(const std::vector<Event>& events);

}  // namespace play
