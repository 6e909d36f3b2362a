// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/play/shrink.h"

#include "tests/play/player.h"

#include <sstream>

namespace play {

// Cuts a failing list of events down by trying removals one at a time and keeping those that still
// fail in the same kind, and writes what is left as text. Shrink drops whole events, then single
// inputs during a sweep, and repeats both until a round removes nothing or 3000 replays are spent.
// Events keep their ids, on which their draws depend, so leaving out one does not change the
// numbers of the others.
std::vector<Event> Shrink(std::uint64_t seed, std::vector<Event> events, const std::string& kind)
{
    int budget = 3000;
    const auto still_fails = [&](std::vector<Event>& candidate) {
        --budget;
        const Outcome outcome = Replay(seed, candidate);
        if (!outcome.failed || KindOf(outcome.differences) != kind)
            return false;
        // Events after the failing one are dropped as well: with at 4, five remain.
        candidate.resize(static_cast<std::size_t>(outcome.at + 1));
        return true;
    };
    bool changed = true;
    while (changed && budget > 0) {
        changed = false;
        for (std::size_t i = 0; i < events.size() && budget > 0;) {
            std::vector<Event> candidate = events;
            candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(i));
            // After a removal i stays, since the next event has moved into its place. An empty
            // candidate is not replayed and costs no budget.
            if (!candidate.empty() && still_fails(candidate)) {
                events = std::move(candidate);
                changed = true;
            } else {
                ++i;
            }
        }
        for (std::size_t i = 0; i < events.size() && budget > 0; ++i) {
            for (std::size_t j = 0; j < events[i].during_sweep.size() && budget > 0;) {
                std::vector<Event> candidate = events;
                candidate[i].during_sweep.erase(candidate[i].during_sweep.begin() + static_cast<std::ptrdiff_t>(j));
                if (still_fails(candidate)) {
                    events = std::move(candidate);
                    changed = true;
                } else {
                    ++j;
                }
            }
        }
    }
    return events;
}

// Events 3 and 7 give "3,7"; if the sweep of event 7 is left with inputs 0 and 2, they give
// "3,7/0/2".
std::string KeepList(const std::vector<Event>& events)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < events.size(); ++i) {
        out << (i ? "," : "") << events[i].id;
        if (events[i].sweep_row >= 0) {
            // Only when some of the input during the sweep was left out.
            bool whole = true;
            for (std::size_t j = 0; j < events[i].during_sweep.size(); ++j)
                whole = whole && events[i].during_sweep[j].sub == static_cast<int>(j);
            if (!whole || events[i].during_sweep.empty())
                for (const Event& sub : events[i].during_sweep)
                    out << "/" << sub.sub;
        }
    }
    return out.str();
}

}  // namespace play
