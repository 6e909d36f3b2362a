// SPDX-License-Identifier: GPL-3.0-or-later
// Random play: the real window, driven offscreen through mouse and key input
// as the window system delivers it, next to the reference model of
// tests/model/, compared after every event. The harness is in tests/play/:
// the events, their generator, the player that runs them on the window and
// the model, and the shrinking of a failure; this file holds the test and
// its knobs.
//
// The normal run plays 2000 sequences of about 60 events (600 in a build with
// the address sanitizer, where an event takes eight times as long), in four
// shards:
//   build/tests/durgonda_tests --gtest_filter='RandomPlay/*'
// A longer run (any number of sequences, spread over the four shards):
//   DURGONDA_PLAY_SEQUENCES=100000 build/tests/durgonda_tests --gtest_filter='RandomPlay/*'
// or, the same through CTest:
//   ctest --test-dir build -C long -R durgonda_long_play --output-on-failure
// Other seeds: DURGONDA_PLAY_FIRST_SEED=<n> starts the sequences at seed n.
// One sequence again, every event printed as it runs, optionally only some
// of its events (by their numbers, as a failure prints them):
//   DURGONDA_PLAY_SEED=<seed> [DURGONDA_PLAY_KEEP=3,7,12] build/tests/durgonda_tests --gtest_filter='RandomPlay/*'
//
// A failure prints the seed, what differed, and the shortest list of events
// that still shows it (found by replaying from a fresh window each time).
//
// Mouse buttons and keys go to the window, as the window system sends them:
// Qt then finds the widget under the pointer, the one that holds the mouse
// while a button is down, and the one with the focus, as for a player. Input
// that the mine sweep holds back is routed the same way when it runs.
//
// What the harness does to the window: it replaces the generator with a
// seeded source that records every draw, the beep and the message boxes with
// recorders, and sets the timer's interval out of reach, so that time passes
// only when the test says so: a tick is a call of the timer's handler, made
// only while the timer runs, as the real timer would.

#include "tests/play/generator.h"
#include "tests/play/player.h"
#include "tests/play/shrink.h"

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace play;

namespace {

// QTest warns about a mouse event outside the window; letting the button go
// beyond the window is part of the play.
QtMessageHandler previous_handler = nullptr;

void QuietOutsideWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("occurs outside target window")))
        return;
    // The offscreen platform cannot raise a popup nor let it grab the
    // keyboard; the play's popups need neither.
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (previous_handler != nullptr)
        previous_handler(type, context, message);
}

long EnvNumber(const char* name, long fallback)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return fallback;
    return std::strtol(value, nullptr, 10);
}

// The events to keep: "12" keeps event 12, "12/0/2" keeps it with only the
// input 0 and 2 of those during its sweep.
struct Keep {
    int id;
    std::vector<int> subs;
    bool all_subs;
};

std::vector<Keep> EnvKeep(const char* name)
{
    std::vector<Keep> list;
    const char* value = std::getenv(name);
    if (value == nullptr)
        return list;
    std::stringstream in(value);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item.empty())
            continue;
        std::stringstream parts(item);
        std::string part;
        std::getline(parts, part, '/');
        Keep keep{std::stoi(part), {}, item.find('/') == std::string::npos};
        while (std::getline(parts, part, '/'))
            keep.subs.push_back(std::stoi(part));
        list.push_back(keep);
    }
    return list;
}

constexpr int kShards = 4;

#if defined(__SANITIZE_ADDRESS__)
constexpr long kDefaultSequences = 600;
#else
constexpr long kDefaultSequences = 2000;
#endif

class RandomPlayTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { previous_handler = qInstallMessageHandler(QuietOutsideWarnings); }
    void TearDown() override { qInstallMessageHandler(previous_handler); }

    // Plays one generated sequence, comparing after every event; on a
    // difference, reports it with the shortest list of events that shows it.
    // Returns false on a failure.
    bool PlaySequence(std::uint64_t seed, Stats& stats, const std::vector<Keep>& keep = {}, bool verbose = false)
    {
        std::vector<Event> events = Generate(seed);
        if (!keep.empty()) {
            std::vector<Event> kept;
            for (const Keep& k : keep) {
                const auto found = std::find_if(events.begin(), events.end(), [&](const Event& e) { return e.id == k.id; });
                if (found == events.end())
                    continue;
                Event e = *found;
                if (!k.all_subs) {
                    std::erase_if(e.during_sweep, [&](const Event& sub) {
                        return std::find(k.subs.begin(), k.subs.end(), sub.sub) == k.subs.end();
                    });
                }
                kept.push_back(std::move(e));
            }
            events = std::move(kept);
        }
        const Outcome outcome = Replay(seed, events, verbose ? &std::cout : nullptr, &stats);
        if (!outcome.failed)
            return true;

        std::ostringstream report;
        report << "Random play, seed " << seed << ": the window and the model differ";
        if (outcome.at < 0) {
            report << " before any event:\n";
            for (const std::string& d : outcome.differences)
                report << "  " << d << "\n";
            ADD_FAILURE() << report.str();
            return false;
        }
        report << " after event #" << events[static_cast<std::size_t>(outcome.at)].id << ":\n";
        for (const std::string& d : outcome.differences)
            report << "  " << d << "\n";

        events.resize(static_cast<std::size_t>(outcome.at + 1));
        const std::vector<Event> shortest = Shrink(seed, events, KindOf(outcome.differences));
        std::ostringstream listing;
        const Outcome last = Replay(seed, shortest, &listing);
        report << "Shortest list of events that shows it (" << shortest.size() << " of " << events.size()
               << "), each on a fresh window, places as the model saw them:\n"
               << listing.str() << "Then:\n";
        for (const std::string& d : last.differences)
            report << "  " << d << "\n";
        report << "Again: DURGONDA_PLAY_SEED=" << seed << " DURGONDA_PLAY_KEEP=" << KeepList(shortest)
               << " durgonda_tests --gtest_filter='RandomPlay/*'\n";
        ADD_FAILURE() << report.str();
        return false;
    }
};

TEST_P(RandomPlayTest, WindowAndModelAgreeAfterEveryEvent)
{
    const int shard = GetParam();
    Stats stats;
    const auto started = std::chrono::steady_clock::now();

    if (const long seed = EnvNumber("DURGONDA_PLAY_SEED", -1); seed >= 0) {
        if (shard != 0)
            GTEST_SKIP() << "one sequence runs in shard 0";
        std::cout << "Sequence of seed " << seed << ":" << std::endl;
        EXPECT_TRUE(PlaySequence(static_cast<std::uint64_t>(seed), stats, EnvKeep("DURGONDA_PLAY_KEEP"), true));
        return;
    }

    const long sequences = EnvNumber("DURGONDA_PLAY_SEQUENCES", kDefaultSequences);
    const long first = EnvNumber("DURGONDA_PLAY_FIRST_SEED", 1);
    int failures = 0;
    for (long i = shard; i < sequences && failures < 3; i += kShards) {
        if (!PlaySequence(static_cast<std::uint64_t>(first + i), stats))
            ++failures;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "[ random   ] shard " << shard << ": " << stats.sequences << " sequences, " << stats.events
              << " events, " << stats.games << " games, " << stats.wins << " won, " << stats.mine_hits
              << " mine hits (" << stats.sweeps_with_input << " with input during the sweep), " << stats.run_outs
              << " out of time, " << stats.lost_releases << " presses whose release was lost, " << seconds << " s"
              << std::endl;
    // The play must reach the ends of a game, or it tests little of them.
    if (sequences >= 400 && failures == 0) {
        EXPECT_GT(stats.wins, 0);
        EXPECT_GT(stats.mine_hits, 0);
        EXPECT_GT(stats.sweeps_with_input, 0);
        EXPECT_GT(stats.run_outs, 0);
        EXPECT_GT(stats.lost_releases, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(RandomPlay, RandomPlayTest, ::testing::Range(0, kShards));

}  // namespace
