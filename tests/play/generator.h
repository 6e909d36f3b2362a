// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The random play's input: a seeded source of the numbers the game draws,
// and the events of a sequence, chosen with an eye on the model's state.

#include "tests/model/window.h"
#include "tests/play/events.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace play {

// SplitMix64's mixing of 64 bits.
inline std::uint64_t Mix(std::uint64_t z)
{
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A number in [0, 1) from the top 53 bits.
inline double Unit(std::uint64_t bits)
{
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

// The draws: a seeded source that the game draws from and the model reads
// back in the same order.
class DrawLog {
public:
    explicit DrawLog(std::uint64_t seed) : seed_(seed) {}

    // Draws made during an event depend only on the seed, the event's number
    // and their order within the event, so that a shorter list of events
    // lays out the same boards.
    void BeginEvent(int id)
    {
        event_ = id;
        in_event_ = 0;
        // The share of mines changes from event to event, from none to all,
        // mostly low so that games are won too.
        const double pick = Unit(Mix(seed_ ^ Mix(static_cast<std::uint64_t>(id) * 7919 + 17)));
        mines_ = pick < 0.08 ? 0.0 : pick < 0.25 ? 0.02 : pick < 0.45 ? 0.06 : pick < 0.65 ? 0.12 : pick < 0.85 ? 0.2
                                                         : pick < 0.95 ? 0.4 : 1.0;
    }

    // For the game.
    double Next()
    {
        const std::uint64_t bits =
            Mix(seed_ * 0x2545F4914F6CDD1Dull ^ Mix((static_cast<std::uint64_t>(event_) << 32) + in_event_++));
        const double u = Unit(bits);
        const double v = Unit(Mix(bits));
        double value;
        if (u < mines_) {
            // a mine: above 0.8, now and then the least number above it
            value = v < 0.1 ? std::nextafter(model::kMineChance, 1.0) : model::kMineChance + (1 - model::kMineChance) * std::max(v, 1e-9);
            if (value >= 1.0)
                value = std::nextafter(1.0, 0.0);
        } else {
            // safe: 0.8 at most, now and then exactly 0.8 or 0
            value = v < 0.08 ? model::kMineChance : v < 0.12 ? 0.0 : model::kMineChance * v;
        }
        made.push_back(value);
        return value;
    }

    // For the model: the same numbers in the same order. Without a game,
    // it draws them itself.
    double Take()
    {
        if (model_only)
            Next();
        if (used >= made.size()) {
            starved = true;
            return 0.5;
        }
        return made[used++];
    }

    std::vector<double> made;
    std::size_t used = 0;
    bool starved = false;
    bool model_only = false;

private:
    std::uint64_t seed_;
    int event_ = 0;
    int in_event_ = 0;
    double mines_ = 0.2;
};

// The events of a sequence. They are chosen with the model's state in view,
// so the model alone, drawing the same numbers, gives them back from the
// seed at any time.
std::vector<Event> Generate(std::uint64_t seed);

}  // namespace play
