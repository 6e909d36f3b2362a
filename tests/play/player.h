// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The real window and the model side by side: a sequence of events played on
// a fresh window and on the model, compared after every event.

#include "tests/play/events.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace play {

struct Stats {
    long sequences = 0;
    long events = 0;
    long games = 0;
    long wins = 0;
    long mine_hits = 0;
    long run_outs = 0;
    long sweeps_with_input = 0;
    long lost_releases = 0;  // presses whose release never came
};

struct Outcome {
    bool failed = false;
    int at = -1;  // the event after which they differed; -1 before any
    std::vector<std::string> differences;
};

// Plays the events on a fresh window, up to the first difference.
Outcome Replay(std::uint64_t seed, const std::vector<Event>& events, std::ostream* trace = nullptr,
               Stats* stats = nullptr);

// The kind of difference, without places or values: a shorter list of
// events must show the same kind.
std::string KindOf(const std::vector<std::string>& differences);

}  // namespace play
