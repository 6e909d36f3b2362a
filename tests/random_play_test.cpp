// SPDX-License-Identifier: GPL-3.0-or-later
// Random play: the real window, driven offscreen through mouse and key input
// as the window system delivers it, next to the reference model of
// tests/model/, compared after every event.
//
// The normal run plays 2000 sequences of about 60 events (600 in a build with
// the address sanitizer, where an event takes eight times as long), in four
// shards:
//   build-model/tests/durgonda_tests --gtest_filter='RandomPlay/*'
// A longer run (any number of sequences, spread over the four shards):
//   DURGONDA_PLAY_SEQUENCES=100000 build-model/tests/durgonda_tests --gtest_filter='RandomPlay/*'
// or, the same through CTest:
//   ctest --test-dir build-model -C long -R durgonda_long_play --output-on-failure
// Other seeds: DURGONDA_PLAY_FIRST_SEED=<n> starts the sequences at seed n.
// One sequence again, every event printed as it runs, optionally only some
// of its events (by their numbers, as a failure prints them):
//   DURGONDA_PLAY_SEED=<seed> [DURGONDA_PLAY_KEEP=3,7,12] build-model/tests/durgonda_tests --gtest_filter='RandomPlay/*'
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

#include "tests/fixture.h"
#include "tests/model/window.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace vcl;

namespace {

// ---------------------------------------------------------------------------
// Events

enum class Kind {
    Click,        // press at one point, release at another (or the same)
    DoubleClick,  // press, release, double click, release at one point
    Hold,         // press, some seconds pass, release
    Key,          // one key pressed and let go
    TypeColumns,  // click into the column edit, select all, type, maybe Enter
    Ticks,        // some seconds pass
};

struct Event {
    Kind kind = Kind::Click;
    model::Button button = model::Button::Left;
    QPoint press;
    QPoint release;
    // Press and release given together, before the program takes any of
    // them, as a quick click comes while it is busy.
    bool at_once = false;
    int ticks = 0;
    model::KeyPress key;
    std::string text;
    bool enter = false;
    // Input that comes while the mine sweep of this click runs: after the
    // sweep row of that number (from 0) has been shown.
    int sweep_row = -1;
    std::vector<Event> during_sweep;
    // The event's number in its sequence; it names the draws of the New
    // games that it runs. Input during a sweep has its own number there.
    int id = 0;
    int sub = -1;
};

const char* ButtonName(model::Button button)
{
    switch (button) {
    case model::Button::Left: return "left";
    case model::Button::Right: return "right";
    case model::Button::Middle: return "middle";
    }
    return "?";
}

Qt::MouseButton QtButton(model::Button button)
{
    switch (button) {
    case model::Button::Left: return Qt::LeftButton;
    case model::Button::Right: return Qt::RightButton;
    case model::Button::Middle: return Qt::MiddleButton;
    }
    return Qt::NoButton;
}

std::string KeyName(const model::KeyPress& key)
{
    std::string name = key.ctrl ? "Ctrl+" : "";
    if (key.shift && key.key != model::Key::Backtab)
        name += "Shift+";
    switch (key.key) {
    case model::Key::Return: return name + "Return";
    case model::Key::Enter: return name + "keypad Enter";
    case model::Key::Space: return name + "Space";
    case model::Key::Tab: return name + "Tab";
    case model::Key::Backtab: return name + "Shift+Tab";
    case model::Key::Up: return name + "Up";
    case model::Key::Down: return name + "Down";
    case model::Key::Backspace: return name + "Backspace";
    case model::Key::SelectAll: return "Ctrl+A";
    case model::Key::Char: return name + "'" + std::string(1, key.ch) + "'";
    }
    return "?";
}

std::string SpotName(const model::Window& window, QPoint p)
{
    const model::Spot spot = window.At(p.x(), p.y());
    std::ostringstream out;
    switch (spot.where) {
    case model::Where::Outside: out << "outside the window"; break;
    case model::Where::Plain: out << "no control"; break;
    case model::Where::BoardPanel: out << "board panel, no cell"; break;
    case model::Where::Cell: out << "cell (" << spot.row << ", " << spot.col << ")"; break;
    case model::Where::NewGameButton: out << "New game button"; break;
    case model::Where::ColumnEdit: out << "column edit"; break;
    case model::Where::ColumnArrows: out << (spot.arrow > 0 ? "column arrow up" : "column arrow down"); break;
    case model::Where::RowEdit: out << "row edit"; break;
    case model::Where::RowArrows: out << (spot.arrow > 0 ? "row arrow up" : "row arrow down"); break;
    case model::Where::FlatBox: out << "check box"; break;
    }
    return out.str();
}

std::string At(const model::Window& window, QPoint p)
{
    std::ostringstream out;
    out << "(" << p.x() << ", " << p.y() << ") [" << SpotName(window, p) << "]";
    return out.str();
}

std::string Quoted(const std::string& text)
{
    if (text.size() > 24)
        return "\"" + text.substr(0, 12) + "...\" (" + std::to_string(text.size()) + " characters)";
    return "\"" + text + "\"";
}

// What an event does, in words; the places named as the model sees them now.
std::string Describe(const Event& e, const model::Window& window)
{
    std::ostringstream out;
    switch (e.kind) {
    case Kind::Click:
        if (e.press == e.release)
            out << ButtonName(e.button) << (e.at_once ? " click (press and release at once)" : " click") << " at "
                << At(window, e.press);
        else
            out << ButtonName(e.button) << " press at " << At(window, e.press) << ", release at "
                << At(window, e.release);
        break;
    case Kind::DoubleClick: out << ButtonName(e.button) << " double click at " << At(window, e.press); break;
    case Kind::Hold:
        out << ButtonName(e.button) << " press at " << At(window, e.press) << ", " << e.ticks
            << " s pass, release at " << At(window, e.release);
        break;
    case Kind::Key: out << "key " << KeyName(e.key); break;
    case Kind::TypeColumns:
        out << "click the column edit at (" << e.press.x() << ", " << e.press.y() << "), Ctrl+A, type "
            << Quoted(e.text) << (e.enter ? ", Return" : "");
        break;
    case Kind::Ticks: out << e.ticks << " s pass"; break;
    }
    if (!e.during_sweep.empty()) {
        out << "; during its sweep, after row " << e.sweep_row << ": {";
        for (std::size_t i = 0; i < e.during_sweep.size(); ++i)
            out << (i ? "; " : " ") << Describe(e.during_sweep[i], window);
        out << " }";
    }
    return out.str();
}

// ---------------------------------------------------------------------------
// The draws: a seeded source that the game draws from and the model reads
// back in the same order.

std::uint64_t Mix(std::uint64_t z)
{
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Unit(std::uint64_t bits)
{
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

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

// ---------------------------------------------------------------------------
// Random events, chosen with an eye on the model's state so that they hit
// covered cells, mines, markers and the edges of the board often.

class Generator {
public:
    explicit Generator(std::uint64_t seed) : rng_(Mix(seed ^ 0xC0FFEEull)) {}

    int Length() { return Uniform(30, 90); }

    Event Next(const model::Window& m, int id)
    {
        Event e = AtOnce(Choose(m, /*in_sweep=*/false), /*in_sweep=*/false);
        e.id = id;
        return e;
    }

    // Now and then a click comes at once, above all while the sweep runs.
    Event AtOnce(Event e, bool in_sweep)
    {
        if (e.kind == Kind::Click && e.press == e.release)
            e.at_once = Chance(in_sweep ? 0.5 : 0.3);
        return e;
    }

private:
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    template <typename T>
    const T& Pick(const std::vector<T>& items) { return items[static_cast<std::size_t>(Uniform(0, static_cast<int>(items.size()) - 1))]; }

    QPoint InRect(int x, int y, int w, int h) { return QPoint(Uniform(x, x + w - 1), Uniform(y, y + h - 1)); }

    QPoint InCell(int row, int col) { return InRect(90 + 2 + col * 22, 2 + row * 22, 22, 22); }

    enum class Cells { Any, Covered, CoveredSafe, Mine, Opened, Marked };

    // A point on a cell of the kind asked for, or on any cell when there is
    // none of that kind.
    QPoint OnCell(const model::Window& m, Cells kind)
    {
        const model::Minefield& g = m.game;
        std::vector<std::pair<int, int>> fits;
        for (int r = 0; r < g.rows; ++r) {
            for (int c = 0; c < g.cols; ++c) {
                const model::Cell& cell = g.At(r, c);
                bool fit = true;
                switch (kind) {
                case Cells::Any: break;
                case Cells::Covered: fit = !cell.down; break;
                case Cells::CoveredSafe: fit = cell.tag == model::kSafe; break;
                case Cells::Mine: fit = cell.tag == model::kMine; break;
                case Cells::Opened: fit = cell.tag == model::kOpen; break;
                case Cells::Marked: fit = cell.picture != model::Picture::None; break;
                }
                if (fit)
                    fits.emplace_back(r, c);
            }
        }
        if (fits.empty()) {
            if (!g.HasBoard())
                return BoardEdge(m);
            return InCell(Uniform(0, g.rows - 1), Uniform(0, g.cols - 1));
        }
        const auto [r, c] = Pick(fits);
        return InCell(r, c);
    }

    QPoint OnCell(const model::Window& m)
    {
        const int pick = Uniform(0, 99);
        const Cells kind = pick < 45 ? Cells::CoveredSafe : pick < 65 ? Cells::Any : pick < 77 ? Cells::Mine
                         : pick < 90 ? Cells::Opened : Cells::Marked;
        return OnCell(m, kind);
    }

    // The edges of the board panel: its border, where the hidden cells of
    // the extra row and column lie, and what lies just beyond it.
    QPoint BoardEdge(const model::Window& m)
    {
        const model::Rect b = m.BoardPanel();
        switch (Uniform(0, 5)) {
        case 0: return QPoint(b.x + b.w - 1 - Uniform(0, 1), Uniform(b.y, b.y + b.h - 1));  // right border
        case 1: return QPoint(Uniform(b.x, b.x + b.w - 1), b.y + b.h - 1 - Uniform(0, 1));  // bottom border
        case 2: return QPoint(b.x + Uniform(0, 1), Uniform(b.y + 1, b.y + b.h - 1));        // left border
        case 3: return QPoint(Uniform(b.x + 1, b.x + b.w - 1), b.y + Uniform(0, 1));        // top border
        case 4:
            // Below the board panel, where the cells of the rows beyond lie,
            // when the window is taller than the board.
            if (m.ClientHeight() > b.y + b.h)
                return InRect(b.x, b.y + b.h, b.w, m.ClientHeight() - b.y - b.h);
            return QPoint(89, Uniform(0, m.ClientHeight() - 1));
        default: return QPoint(89, Uniform(0, m.ClientHeight() - 1));  // between the two panels
        }
    }

    // Places without a control that takes input.
    QPoint Neutral(model::Button)
    {
        switch (Uniform(0, 5)) {
        case 0: return InRect(1, 176, 86, 57);  // the gauge
        case 1: return InRect(0, 59, 89, 10);
        case 2: return InRect(0, 116, 89, 9);
        case 3: return InRect(0, 262, 89, 3);
        case 4: return InRect(0, 233, 8, 29);   // left of the check box
        default: return QPoint(89, Uniform(0, 264));
        }
    }

    QPoint Outside(const model::Window& m)
    {
        switch (Uniform(0, 2)) {
        case 0: return QPoint(m.ClientWidth() + Uniform(0, 40), Uniform(0, m.ClientHeight() + 20));
        case 1: return QPoint(Uniform(0, m.ClientWidth() + 20), m.ClientHeight() + Uniform(0, 40));
        default: return QPoint(-Uniform(1, 30), Uniform(-20, m.ClientHeight()));
        }
    }

    QPoint OnBoardAnywhere(const model::Window& m, model::Button button)
    {
        const int pick = Uniform(0, 9);
        return pick < 7 ? OnCell(m) : pick < 9 ? BoardEdge(m) : Neutral(button);
    }

    QPoint NewGameButton() { return InRect(0, 1, 89, 57); }
    QPoint ColumnEdit() { return InRect(0, 70, 46, 45); }
    QPoint RowEdit() { return InRect(0, 126, 46, 45); }
    // The arrows' halves, away from the line between them.
    QPoint ColumnArrow(int direction) { return direction < 0 ? InRect(47, 71, 17, 43) : InRect(70, 71, 17, 43); }
    QPoint RowArrow(int direction) { return direction > 0 ? InRect(47, 127, 40, 18) : InRect(47, 151, 40, 19); }
    QPoint FlatBox() { return InRect(10, 240, 30, 17); }

    Event MouseClick(model::Button button, QPoint at)
    {
        Event e;
        e.kind = Kind::Click;
        e.button = button;
        e.press = e.release = at;
        return e;
    }

    model::Button AnyButton()
    {
        const int pick = Uniform(0, 9);
        return pick < 5 ? model::Button::Left : pick < 9 ? model::Button::Right : model::Button::Middle;
    }

    int Seconds(const model::Window& m)
    {
        const int pick = Uniform(0, 99);
        const int left = m.game.gauge_progress;
        if (pick < 50)
            return 1;
        if (pick < 80)
            return Uniform(2, 10);
        if (pick < 90)
            return std::max(1, left);
        return left + Uniform(1, 3);
    }

    std::string ColumnText()
    {
        if (Chance(0.6))
            return std::to_string(Uniform(5, 35));
        static const std::vector<std::string> bad = {
            "", "4", "36", "0", "00", "abc", "1a", "+12", "-5", " 12", "12 ", "012", "0007", "1e1",
            "99999999999999999999", std::string(30, '3'), std::string(120, '7'), "000000000000000000000000000000020", "3 5", "x"};
        return Pick(bad);
    }

    model::KeyPress AnyKey(const model::Window& m)
    {
        model::KeyPress k;
        // Up and Down only where the focus is surely in an edit: elsewhere
        // their effect is the platform's.
        const bool in_edit = focus_known_ && (m.focus == model::Focus::ColumnEdit || m.focus == model::Focus::RowEdit);
        if (in_edit && Chance(0.35)) {
            k.key = Chance(0.55) ? model::Key::Up : model::Key::Down;
            return k;
        }
        const int pick = Uniform(0, 99);
        if (pick < 28) {
            k.key = model::Key::Return;
        } else if (pick < 33) {
            k.key = model::Key::Enter;
        } else if (pick < 38) {
            k.key = model::Key::Return;
            k.shift = true;
        } else if (pick < 41) {
            k.key = model::Key::Return;
            k.ctrl = true;
        } else if (pick < 63) {
            k.key = model::Key::Space;
        } else if (pick < 85) {
            k.key = model::Key::Tab;
        } else {
            k.key = model::Key::Backtab;
            k.shift = true;
        }
        return k;
    }

    Event Choose(const model::Window& m, bool in_sweep)
    {
        const model::Minefield& g = m.game;
        Event e;
        if (!in_sweep && !g.HasBoard() && Chance(0.5)) {
            // Start with a game, most of the time.
            switch (Uniform(0, 2)) {
            case 0: return MouseClick(model::Button::Left, NewGameButton());
            case 1: e.kind = Kind::Key; e.key.key = model::Key::Return; return e;
            default: break;
            }
        }

        const int pick = Uniform(0, 99);
        if (pick < 28) {
            return MouseClick(model::Button::Left, OnCell(m));
        }
        if (pick < 38) {
            return MouseClick(model::Button::Right, OnCell(m, Chance(0.7) ? Cells::Covered : Cells::Any));
        }
        if (pick < 40) {
            return MouseClick(model::Button::Middle, OnCell(m));
        }
        if (pick < 45) {
            // Pressed in one place, let go in another.
            e.kind = Kind::Click;
            e.button = AnyButton();
            e.press = Chance(0.75) ? OnCell(m) : Chance(0.5) ? BoardEdge(m) : Neutral(e.button);
            const int to = Uniform(0, 9);
            e.release = to < 4 ? OnCell(m) : to < 6 ? BoardEdge(m) : to < 8 ? Neutral(e.button) : Outside(m);
            return e;
        }
        if (pick < 48) {
            e.kind = Kind::DoubleClick;
            const int b = Uniform(0, 9);
            e.button = b < 6 ? model::Button::Left : b < 9 ? model::Button::Right : model::Button::Middle;
            e.press = e.release = OnCell(m);
            return e;
        }
        if (pick < 51 && !in_sweep) {
            e.kind = Kind::Hold;
            e.button = Chance(0.7) ? model::Button::Left : model::Button::Right;
            e.press = OnCell(m);
            e.release = Chance(0.8) ? e.press : OnBoardAnywhere(m, e.button);
            e.ticks = Chance(0.5) ? Uniform(1, 3) : std::max(1, g.gauge_progress + Uniform(0, 2));
            return e;
        }
        if (pick < 55) {
            const model::Button button = AnyButton();
            return MouseClick(button, Chance(0.7) ? BoardEdge(m) : Neutral(button));
        }
        if (pick < 62 && !in_sweep) {
            // A mine, with more input while its sweep runs.
            if (!g.HasBoard() || !g.board_enabled)
                return MouseClick(model::Button::Left, OnCell(m));
            e = MouseClick(model::Button::Left, OnCell(m, Cells::Mine));
            e.sweep_row = Uniform(0, g.rows - 1);
            const int count = Uniform(1, 4);
            for (int i = 0; i < count; ++i) {
                e.during_sweep.push_back(AtOnce(Choose(m, /*in_sweep=*/true), /*in_sweep=*/true));
                e.during_sweep.back().sub = i;
                if (MayMoveFocus(m, e.during_sweep.back()))
                    focus_known_ = false;  // for the rest of the list
            }
            focus_known_ = true;
            return e;
        }
        if (pick < 71) {
            e.kind = Kind::Key;
            e.key = AnyKey(m);
            return e;
        }
        if (pick < 75) {
            e.kind = Kind::TypeColumns;
            e.press = e.release = ColumnEdit();
            e.text = ColumnText();
            e.enter = Chance(0.5);
            return e;
        }
        if (pick < 81) {
            const int direction = Chance(0.5) ? +1 : -1;
            return MouseClick(model::Button::Left, Chance(0.6) ? ColumnArrow(direction) : RowArrow(direction));
        }
        if (pick < 86) {
            return MouseClick(model::Button::Left, NewGameButton());
        }
        if (pick < 88) {
            return MouseClick(model::Button::Left, FlatBox());
        }
        if (pick < 89) {
            return MouseClick(model::Button::Left, RowEdit());
        }
        if (pick < 90) {
            // The other buttons on the arrows step nothing.
            const QPoint at = Chance(0.5) ? ColumnArrow(Chance(0.5) ? 1 : -1) : RowArrow(Chance(0.5) ? 1 : -1);
            return MouseClick(Chance(0.7) ? model::Button::Right : model::Button::Middle, at);
        }
        e.kind = Kind::Ticks;
        e.ticks = in_sweep ? Uniform(1, 3) : Seconds(m);
        return e;
    }

    // Whether input may move the focus: a key that moves it, a press on a
    // control that takes it.
    static bool MayMoveFocus(const model::Window& m, const Event& e)
    {
        if (e.kind == Kind::Key)
            return e.key.key == model::Key::Tab || e.key.key == model::Key::Backtab;
        if (e.kind == Kind::Ticks)
            return false;
        const model::Where where = m.At(e.press.x(), e.press.y()).where;
        return e.kind == Kind::TypeColumns || where == model::Where::NewGameButton ||
               where == model::Where::ColumnEdit || where == model::Where::RowEdit || where == model::Where::FlatBox;
    }

    std::mt19937_64 rng_;
    // False while choosing input for a sweep after input that may have
    // moved the focus.
    bool focus_known_ = true;
};

// ---------------------------------------------------------------------------
// The window and the model side by side.

// QTest warns about a mouse event outside the window; letting the button go
// beyond the window is part of the play.
QtMessageHandler previous_handler = nullptr;

void QuietOutsideWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("occurs outside target window")))
        return;
    if (previous_handler != nullptr)
        previous_handler(type, context, message);
}

struct Stats {
    long sequences = 0;
    long events = 0;
    long games = 0;
    long wins = 0;
    long mine_hits = 0;
    long run_outs = 0;
    long sweeps_with_input = 0;
};

// A typed space is the space bar.
model::KeyPress Typed(char ch)
{
    if (ch == ' ')
        return {model::Key::Space};
    return {model::Key::Char, false, false, ch};
}

// The input of one event, as the model takes it.
void PlayPrimitives(model::Window& model, const Event& e)
{
    const auto press = [&](model::Button b, QPoint p) { model.Press(b, p.x(), p.y()); };
    const auto release = [&](model::Button b, QPoint p) { model.Release(b, p.x(), p.y()); };
    switch (e.kind) {
    case Kind::Click:
        press(e.button, e.press);
        release(e.button, e.release);
        break;
    case Kind::DoubleClick:
        for (int i = 0; i < 2; ++i) {
            press(e.button, e.press);
            release(e.button, e.press);
        }
        break;
    case Kind::Hold:
        press(e.button, e.press);
        for (int i = 0; i < e.ticks; ++i)
            model.Tick();
        release(e.button, e.release);
        break;
    case Kind::Key: model.PressKey(e.key); break;
    case Kind::TypeColumns:
        press(model::Button::Left, e.press);
        release(model::Button::Left, e.press);
        model.PressKey({model::Key::SelectAll});
        if (e.text.empty())
            model.PressKey({model::Key::Backspace});
        for (const char ch : e.text)
            model.PressKey(Typed(ch));
        if (e.enter)
            model.PressKey({model::Key::Return});
        break;
    case Kind::Ticks:
        for (int i = 0; i < e.ticks; ++i)
            model.Tick();
        break;
    }
}

// Whether the input during the sweep comes at all: only when the click
// starts a sweep of more rows than the row it waits for.
bool Armed(const model::Window& model, const Event& e)
{
    return !e.during_sweep.empty() && model.SweepsOn(e.press.x(), e.press.y(), e.release.x(), e.release.y()) &&
           e.sweep_row < model.game.rows;
}

// Plays one event on the model, with the input that comes during its sweep.
void PlayOnModel(model::Window& model, const Event& e, bool armed)
{
    if (armed) {
        model.ArmSweepRow(e.sweep_row, [&] {
            for (const Event& sub : e.during_sweep)
                PlayPrimitives(model, sub);
        });
    }
    PlayPrimitives(model, e);
    model.DisarmSweepRow();
}

class Player {
public:
    explicit Player(std::uint64_t seed) : draws(seed), model([this] { return draws.Take(); })
    {
        SetRandomSource([this] { return draws.Next(); });
        SetBeepHandler([this](unsigned type) { beeps.push_back(type); });
        Application->SetMessageBoxHandler([this](const TMessageBoxRequest& request) {
            boxes.push_back(request);
            box_moments.push_back(Moment());
        });
        form = std::make_unique<TForm1>(nullptr);
        // Time passes only by the test's ticks.
        form->Timer1->SetInterval(1'000'000'000);
        form->Show();
        form->activateWindow();
        exposed = QTest::qWaitForWindowExposed(form.get());
        window = form->windowHandle();
        title = model::TitleFromPath(QCoreApplication::applicationFilePath().toStdString());
    }

    ~Player()
    {
        form.reset();
        Application->SetMessageBoxHandler({});
        SetBeepHandler({});
        SetRandomSource({});
    }

    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Runs one event on the window and on the model; what differs after it,
    // or an empty list.
    std::vector<std::string> Play(const Event& e)
    {
        draws.BeginEvent(e.id);
        const bool armed = Armed(model, e);

        // The window first: the model reads back the draws that it made.
        QTimer during;
        int rows_seen = 0;
        if (armed) {
            // A zero-time timer runs each time the sweep lets messages run.
            during.setInterval(0);
            QObject::connect(&during, &QTimer::timeout, [&] {
                if (!Application->InputHeld())
                    return;  // not inside the sweep
                if (rows_seen++ != e.sweep_row)
                    return;
                during.stop();
                for (const Event& sub : e.during_sweep)
                    Real(sub);
            });
            during.start();
        }
        Real(e);
        during.stop();
        for (int i = 0; i < 2; ++i)
            QCoreApplication::processEvents();

        PlayOnModel(model, e, armed);
        if (armed)
            ++sweeps_with_input;
        return Compare();
    }

    // Everything the window shows of the game against the model.
    std::vector<std::string> Compare() const;

    DrawLog draws;
    model::Window model;
    std::unique_ptr<TForm1> form;
    QWindow* window = nullptr;
    bool exposed = false;
    std::vector<TMessageBoxRequest> boxes;
    std::vector<model::BoxMoment> box_moments;
    std::vector<unsigned> beeps;
    std::string title;
    long sweeps_with_input = 0;

private:
    // The game as a message box finds it.
    model::BoxMoment Moment() const
    {
        model::BoxMoment moment{form->Timer1->Enabled(), form->PnTt->Enabled(), form->SafeLeft(), 0};
        for (int r = 0; r < form->BoardRows; ++r)
            for (int c = 0; c < form->BoardCols; ++c)
                moment.numbers += form->Cells[r][c]->Caption().isEmpty() ? 0 : 1;
        return moment;
    }

    void Tick()
    {
        // The timer's tick, as it comes while the timer runs.
        if (form->Timer1->Enabled())
            form->Timer1Timer(form->Timer1);
    }

    void Key(const model::KeyPress& k)
    {
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        if (k.shift)
            mods |= Qt::ShiftModifier;
        if (k.ctrl)
            mods |= Qt::ControlModifier;
        switch (k.key) {
        case model::Key::Return: QTest::keyClick(window, Qt::Key_Return, mods); break;
        case model::Key::Enter: QTest::keyClick(window, Qt::Key_Enter, mods | Qt::KeypadModifier); break;
        case model::Key::Space: QTest::keyClick(window, Qt::Key_Space, mods); break;
        case model::Key::Tab: QTest::keyClick(window, Qt::Key_Tab, mods); break;
        case model::Key::Backtab: QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier); break;
        case model::Key::Up: QTest::keyClick(window, Qt::Key_Up, mods); break;
        case model::Key::Down: QTest::keyClick(window, Qt::Key_Down, mods); break;
        case model::Key::Backspace: QTest::keyClick(window, Qt::Key_Backspace, mods); break;
        case model::Key::SelectAll: QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier); break;
        case model::Key::Char: QTest::keyClick(window, k.ch, mods); break;
        }
    }

    void Real(const Event& e)
    {
        const Qt::MouseButton b = QtButton(e.button);
        switch (e.kind) {
        case Kind::Click:
            if (e.at_once && e.release == e.press) {
                QTest::mouseClick(window, b, Qt::NoModifier, e.press);
                break;
            }
            QTest::mousePress(window, b, Qt::NoModifier, e.press);
            if (e.release != e.press)
                QTest::mouseMove(window, e.release);
            QTest::mouseRelease(window, b, Qt::NoModifier, e.release);
            break;
        case Kind::DoubleClick:
            // Press, release and the second press as a double click, as the
            // window system sends them, then the last release.
            QTest::mouseDClick(window, b, Qt::NoModifier, e.press);
            QTest::mouseRelease(window, b, Qt::NoModifier, e.press);
            break;
        case Kind::Hold:
            QTest::mousePress(window, b, Qt::NoModifier, e.press);
            for (int i = 0; i < e.ticks; ++i)
                Tick();
            if (e.release != e.press)
                QTest::mouseMove(window, e.release);
            QTest::mouseRelease(window, b, Qt::NoModifier, e.release);
            break;
        case Kind::Key: Key(e.key); break;
        case Kind::TypeColumns:
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, e.press);
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, e.press);
            Key({model::Key::SelectAll});
            if (e.text.empty())
                Key({model::Key::Backspace});
            for (const char ch : e.text)
                Key({model::Key::Char, false, false, ch});
            if (e.enter)
                Key({model::Key::Return});
            break;
        case Kind::Ticks:
            for (int i = 0; i < e.ticks; ++i)
                Tick();
            break;
        }
    }

};

std::string PictureOf(const TForm1& form, const TSpeedButton& cell)
{
    const TBitmap& glyph = cell.Glyph();
    if (glyph.Empty())
        return model::PictureName(model::Picture::None);
    if (glyph.Image() == form.SbBomb->Glyph().Image())
        return model::PictureName(model::Picture::Mine);
    if (glyph.Image() == form.SbJel->Glyph().Image())
        return model::PictureName(model::Picture::Marker);
    if (glyph.Image() == form.SbNo->Glyph().Image())
        return model::PictureName(model::Picture::WrongMarker);
    return "a picture of no holder";
}

const char* FocusOf(const TForm1& form)
{
    const QWidget* focus = form.focusWidget();
    if (focus == form.BtUj)
        return model::FocusName(model::Focus::NewGameButton);
    if (focus == form.EdVsz)
        return model::FocusName(model::Focus::ColumnEdit);
    if (focus == form.EdFugg)
        return model::FocusName(model::Focus::RowEdit);
    if (focus == form.CbLapos)
        return model::FocusName(model::Focus::FlatBox);
    return focus == nullptr ? "nothing" : "another widget";
}

// A line "what: window ..., model ..." when the two differ.
template <typename A, typename B>
void Expect(std::vector<std::string>& out, const char* what, const A& window, const B& model)
{
    if (window == model)
        return;
    std::ostringstream line;
    line << what << ": window " << window << ", model " << model;
    out.push_back(line.str());
}

std::vector<std::string> Player::Compare() const
{
    std::vector<std::string> out;
    const model::Minefield& g = model.game;
    const TForm1& f = *form;

    if (model.lost)
        out.push_back("model lost: the input went where the model cannot follow it (a defect of the test)");
    if (draws.starved)
        out.push_back("draws: the model needed more draws than the game made");
    Expect(out, "draws made", draws.made.size(), draws.used);
    if (const std::string problems = BoardProblems(f); !problems.empty())
        out.push_back("board invariants: " + problems);

    Expect(out, "timer running", f.Timer1->Enabled(), g.timer_running);
    Expect(out, "gauge progress", f.Gauge1->Progress(), g.gauge_progress);
    Expect(out, "gauge maximum", f.Gauge1->MaxValue(), g.gauge_max);
    Expect(out, "gauge visible", f.Gauge1->Visible(), g.gauge_visible);
    Expect(out, "board takes input", f.PnTt->Enabled(), g.board_enabled);
    Expect(out, "SafeLeft", f.SafeLeft(), g.safe_left);
    Expect(out, "board columns", f.BoardCols, g.cols);
    Expect(out, "board rows", f.BoardRows, g.rows);
    const model::Rect board = model.BoardPanel();
    Expect(out, "board panel width", f.PnTt->Width(), board.w);
    Expect(out, "board panel height", f.PnTt->Height(), board.h);
    Expect(out, "board panel visible", f.PnTt->Visible(), true);
    Expect(out, "client width", f.ClientWidth(), model.ClientWidth());
    Expect(out, "client height", f.ClientHeight(), model.ClientHeight());
    Expect(out, "window top", f.Top(), g.window_top);
    Expect(out, "window left", f.Left(), 185);

    Expect(out, "message boxes", boxes.size(), static_cast<std::size_t>(g.boxes));
    for (const TMessageBoxRequest& box : boxes) {
        Expect(out, "message box text", box.text.toStdString(), std::string("Gratul\xC3\xA1lok!"));
        Expect(out, "message box caption", box.caption.toStdString(), title);
        Expect(out, "message box with the error icon", box.icon_error, false);
    }
    for (std::size_t i = 0; i < std::min(box_moments.size(), g.box_moments.size()); ++i) {
        const model::BoxMoment& w = box_moments[i];
        const model::BoxMoment& m = g.box_moments[i];
        if (!(w == m)) {
            std::ostringstream line;
            line << "while the win message is open: window timer " << w.timer_running << ", board " << w.board_enabled
                 << ", SafeLeft " << w.safe_left << ", " << w.numbers << " numbers; model timer " << m.timer_running
                 << ", board " << m.board_enabled << ", SafeLeft " << m.safe_left << ", " << m.numbers << " numbers";
            out.push_back(line.str());
        }
    }
    Expect(out, "beeps", beeps.size(), static_cast<std::size_t>(g.beeps));
    for (const unsigned type : beeps)
        Expect(out, "beep type", type, 0u);

    Expect(out, "column edit text", f.EdVsz->Text().toStdString(), model.columns.text);
    Expect(out, "row edit text", f.EdFugg->Text().toStdString(), model.rows.text);
    Expect(out, "check box", f.CbLapos->Checked(), model.flat);
    Expect(out, "focus", std::string(FocusOf(f)), std::string(model::FocusName(model.focus)));

    // Every cell of the table, on the board or not.
    const auto& table = f.Cells;
    const std::size_t table_cols = table.empty() ? 0 : table[0].size();
    const std::size_t model_cols = g.table.empty() ? 0 : g.table[0].size();
    Expect(out, "table rows", table.size(), g.table.size());
    Expect(out, "table columns", table_cols, model_cols);
    int cell_lines = 0;
    for (std::size_t r = 0; r < std::min(table.size(), g.table.size()); ++r) {
        for (std::size_t c = 0; c < std::min(table[r].size(), g.table[r].size()); ++c) {
            const TSpeedButton* cell = table[r][c];
            const std::optional<model::Cell>& expected = g.table[r][c];
            std::vector<std::string> lines;
            if ((cell != nullptr) != expected.has_value()) {
                lines.push_back(std::string("exists: window ") + (cell ? "yes" : "no") + ", model " +
                                (expected ? "yes" : "no"));
            } else if (cell != nullptr) {
                const model::Cell& m = *expected;
                Expect(lines, "tag", cell->Tag(), m.tag);
                Expect(lines, "down", cell->Down(), m.down);
                Expect(lines, "caption", cell->Caption().toStdString(), m.number ? std::to_string(m.number) : std::string());
                if (cell->Font().Color() != m.colour) {
                    std::ostringstream line;
                    line << "caption colour: window 0x" << std::hex << cell->Font().Color() << ", model 0x" << m.colour;
                    lines.push_back(line.str());
                }
                Expect(lines, "picture", PictureOf(f, *cell), std::string(model::PictureName(m.picture)));
                Expect(lines, "images", cell->NumGlyphs(), m.images);
                Expect(lines, "flat", cell->Flat(), m.flat);
                Expect(lines, "visible", cell->Visible(), m.visible);
                // Cells never move.
                if (cell->Left() != static_cast<int>(c) * 22 + 2 || cell->Top() != static_cast<int>(r) * 22 + 2)
                    lines.push_back("position: window (" + std::to_string(cell->Left()) + ", " +
                                    std::to_string(cell->Top()) + "), not at its place");
            }
            for (const std::string& line : lines) {
                if (++cell_lines <= 12)
                    out.push_back("cell (" + std::to_string(r) + ", " + std::to_string(c) + ") " + line);
            }
        }
    }
    if (cell_lines > 12)
        out.push_back("... and " + std::to_string(cell_lines - 12) + " more cell differences");
    return out;
}

// The kind of difference, without places or values: a shorter list of
// events must show the same kind.
std::string KindOf(const std::vector<std::string>& differences)
{
    if (differences.empty())
        return {};
    std::string first = differences.front();
    if (first.rfind("cell (", 0) == 0)
        first = "cell" + first.substr(first.find(')') + 1);
    return first.substr(0, first.find(':'));
}

struct Outcome {
    bool failed = false;
    int at = -1;  // the event after which they differed; -1 before any
    std::vector<std::string> differences;
};

// The events of a sequence. They are chosen with the model's state in view,
// so the model alone, drawing the same numbers, gives them back from the
// seed at any time.
std::vector<Event> Generate(std::uint64_t seed)
{
    DrawLog draws(seed);
    draws.model_only = true;
    model::Window model([&] { return draws.Take(); });
    Generator generator(seed);
    const int length = generator.Length();
    std::vector<Event> events;
    for (int i = 0; i < length; ++i) {
        Event e = generator.Next(model, i);
        draws.BeginEvent(i);
        PlayOnModel(model, e, Armed(model, e));
        events.push_back(std::move(e));
    }
    return events;
}

// Plays the events on a fresh window, up to the first difference.
Outcome Replay(std::uint64_t seed, const std::vector<Event>& events, std::ostream* trace = nullptr,
               Stats* stats = nullptr)
{
    Player player(seed);
    Outcome outcome;
    outcome.differences = player.Compare();
    if (!player.exposed)
        outcome.differences.push_back("the window was not exposed");
    outcome.failed = !outcome.differences.empty();
    for (std::size_t i = 0; i < events.size() && !outcome.failed; ++i) {
        if (trace != nullptr)
            *trace << "  #" << events[i].id << " " << Describe(events[i], player.model) << std::endl;
        outcome.differences = player.Play(events[i]);
        if (stats != nullptr)
            ++stats->events;
        if (!outcome.differences.empty()) {
            outcome.failed = true;
            outcome.at = static_cast<int>(i);
        }
    }
    if (stats != nullptr) {
        ++stats->sequences;
        stats->games += player.model.game.games;
        stats->wins += player.model.game.wins;
        stats->mine_hits += player.model.game.mine_hits;
        stats->run_outs += player.model.game.run_outs;
        stats->sweeps_with_input += player.sweeps_with_input;
    }
    return outcome;
}

// The shortest list of events that still shows a difference of the same
// kind: first the events up to the difference, then without single events
// (and single events inside sweeps) as long as it still shows.
std::vector<Event> Shrink(std::uint64_t seed, std::vector<Event> events, const std::string& kind)
{
    int budget = 3000;
    const auto still_fails = [&](std::vector<Event>& candidate) {
        --budget;
        const Outcome outcome = Replay(seed, candidate);
        if (!outcome.failed || KindOf(outcome.differences) != kind)
            return false;
        candidate.resize(static_cast<std::size_t>(outcome.at + 1));
        return true;
    };
    bool changed = true;
    while (changed && budget > 0) {
        changed = false;
        for (std::size_t i = 0; i < events.size() && budget > 0;) {
            std::vector<Event> candidate = events;
            candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(i));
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
              << " out of time, " << seconds << " s" << std::endl;
    // The play must reach the ends of a game, or it tests little of them.
    if (sequences >= 400 && failures == 0) {
        EXPECT_GT(stats.wins, 0);
        EXPECT_GT(stats.mine_hits, 0);
        EXPECT_GT(stats.sweeps_with_input, 0);
        EXPECT_GT(stats.run_outs, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(RandomPlay, RandomPlayTest, ::testing::Range(0, kShards));

}  // namespace

// ---------------------------------------------------------------------------
// The model on its own, against examples worked out by hand from the rules,
// so that the play does not rest on a model that is wrong in the same way as
// the game.

namespace {

// The draws that lay out a board drawn as a picture: '*' a mine, anything
// else safe.
std::vector<double> DrawsFor(const std::vector<std::string>& rows)
{
    std::vector<double> draws;
    for (const std::string& row : rows)
        for (const char c : row)
            draws.push_back(c == '*' ? 0.9 : 0.8);  // 0.8 itself is safe
    return draws;
}

// Types the board's size into the model's selectors and presses Enter.
void StartGame(model::Window& window, const std::vector<std::string>& rows)
{
    window.columns.text = std::to_string(rows.at(0).size());
    window.rows.text = std::to_string(rows.size());
    window.PressKey({model::Key::Return});
}

}  // namespace

TEST(ReferenceModel, FloodFillOpensTheRegionAndItsRingThenWins)
{
    const std::vector<std::string> rows = {".....", ".....", ".....", ".....", ".....",
                                           ".....", ".....", ".....", ".....", "....*"};
    const std::vector<double> draws = DrawsFor(rows);
    std::size_t next = 0;
    model::Window w([&] { return draws.at(next++); });
    StartGame(w, rows);
    ASSERT_EQ(w.game.safe_left, 49);
    EXPECT_EQ(w.game.gauge_progress, 150);
    EXPECT_EQ(w.game.beeps, 1);
    w.Press(model::Button::Left, 92 + 11, 2 + 11);  // cell (0, 0)
    w.Release(model::Button::Left, 92 + 11, 2 + 11);
    EXPECT_EQ(w.game.safe_left, 0);
    EXPECT_EQ(w.game.boxes, 1);
    EXPECT_FALSE(w.game.board_enabled);
    EXPECT_FALSE(w.game.timer_running);
    EXPECT_EQ(w.game.At(8, 3).number, 1);
    EXPECT_EQ(w.game.At(8, 3).colour, 127u);
    EXPECT_EQ(w.game.At(8, 2).number, 0);
    EXPECT_EQ(w.game.At(8, 2).colour, model::kWindowText);
    EXPECT_FALSE(w.game.At(9, 4).down);
    // Frozen: nothing more happens.
    w.Press(model::Button::Right, 92 + 4 * 22 + 5, 2 + 9 * 22 + 5);
    w.Release(model::Button::Right, 92 + 4 * 22 + 5, 2 + 9 * 22 + 5);
    EXPECT_EQ(w.game.At(9, 4).picture, model::Picture::None);
}

TEST(ReferenceModel, MineHitShowsMinesCrossesOutWrongMarkersAndShakesOncePerRow)
{
    std::vector<std::string> rows(15, ".....");
    rows[0] = "*....";
    rows[14] = "****.";
    const std::vector<double> draws = DrawsFor(rows);
    std::size_t next = 0;
    model::Window w([&] { return draws.at(next++); });
    StartGame(w, rows);
    const auto click = [&](model::Button b, int r, int c) {
        w.Press(b, 92 + c * 22 + 3, 2 + r * 22 + 3);
        w.Release(b, 92 + c * 22 + 3, 2 + r * 22 + 3);
    };
    click(model::Button::Right, 7, 2);   // a marker inside the empty region
    click(model::Button::Right, 14, 4);  // one that the flood fill does not reach
    click(model::Button::Right, 0, 0);   // and one on a mine
    click(model::Button::Left, 2, 2);    // opens the empty region and its ring
    ASSERT_TRUE(w.game.timer_running);
    EXPECT_EQ(w.game.At(7, 2).picture, model::Picture::None);
    EXPECT_EQ(w.game.At(7, 2).tag, model::kOpen);
    EXPECT_EQ(w.game.safe_left, 1);
    int rows_seen = 0;
    w.ArmSweepRow(14, [&] { rows_seen = 15; });
    click(model::Button::Left, 14, 0);
    EXPECT_EQ(rows_seen, 15);
    EXPECT_EQ(w.game.window_top, 108);  // 104 with bit 2 flipped 15 times
    EXPECT_EQ(w.game.At(0, 0).picture, model::Picture::Mine);
    EXPECT_EQ(w.game.At(0, 0).images, 1);
    EXPECT_TRUE(w.game.At(14, 0).down);
    EXPECT_FALSE(w.game.At(14, 1).down);
    EXPECT_EQ(w.game.At(14, 3).picture, model::Picture::Mine);
    EXPECT_EQ(w.game.At(14, 4).picture, model::Picture::WrongMarker);
    EXPECT_EQ(w.game.At(14, 4).images, 2);
    EXPECT_EQ(w.game.At(7, 2).picture, model::Picture::None);
    EXPECT_FALSE(w.game.timer_running);
    EXPECT_FALSE(w.game.board_enabled);
    EXPECT_EQ(w.game.beeps, 2);  // New game and the hit
    EXPECT_EQ(w.game.boxes, 0);
}

TEST(ReferenceModel, SelectorTakesPlainNumbersInRangeOnly)
{
    model::Selector columns{5, 35, 5, 15, ""};
    const std::vector<std::pair<std::string, int>> cases = {
        {"12", 12}, {"012", 12}, {"4", 12}, {"36", 12}, {"+7", 12}, {" 8", 12}, {"", 12},
        {std::string(40, '9'), 12}, {"0000000000000000000035", 35}, {"5", 5}};
    for (const auto& [text, expected] : cases) {
        columns.text = text;
        EXPECT_EQ(columns.Read(), expected) << "text \"" << text << "\"";
    }
    columns.text = "33";
    columns.Step(+1);
    EXPECT_EQ(columns.text, "35");
}

// ---------------------------------------------------------------------------
// Defects that the random play found, each as the shortest input that showed
// it.

namespace {

class FoundByPlayTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        ScriptDraws(std::vector<double>(50, 0.1));  // 5 × 10, no mine
        form->UdVsz->SetPosition(5);
        Show();
        window = form->windowHandle();
    }

    // New game on a 5 × 10 board with a mine at (9, 4), the window's top at
    // 104; the mine clicked, and `input` given after that row of the sweep.
    // Then pending input runs; New game in it gets a board without mines.
    void HitTheMineAndAfterRow(int row, const std::function<void()>& input)
    {
        std::vector<double> draws(50, 0.1);
        draws[49] = 0.9;
        draws.insert(draws.end(), 50, 0.1);
        ScriptDraws(draws);
        QTest::keyClick(window, Qt::Key_Return);
        form->SetTop(104);

        QTimer during;
        during.setInterval(0);
        int rows_seen = 0;
        QObject::connect(&during, &QTimer::timeout, [&] {
            if (!Application->InputHeld() || rows_seen++ != row)
                return;
            during.stop();
            input();
        });
        during.start();
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(92 + 4 * 22 + 11, 2 + 9 * 22 + 11));
        during.stop();
        QCoreApplication::processEvents();
        ASSERT_GT(rows_seen, row);
        ASSERT_EQ(form->Top(), 104);
        // New game, the mine hit, and the New game during the sweep.
        ASSERT_EQ(beeps.size(), 3u) << "the New game given during the sweep did not run";
    }

    QWindow* window = nullptr;
};

}  // namespace

// Found by random play (seed 3): after New game, the right button clicked on
// the gauge (at 51, 188 in the window) never returned, and the program died of
// a stack overflow: the panel under the gauge handed the release back to the
// gauge, which left it to the panel again. The middle button on the gauge and
// the right button on the New game button or the check box went round the
// same way. None of them changes anything.
TEST_F(FoundByPlayTest, RightClickOnTheGaugeChangesNothing)
{
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(form->Gauge1->isVisible());
    const std::size_t beeps_before = beeps.size();
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, QPoint(51, 188));
    QTest::mouseClick(window, Qt::MiddleButton, Qt::NoModifier, QPoint(51, 188));
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, QPoint(44, 30));   // New game button
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, QPoint(20, 248));  // check box
    EXPECT_EQ(beeps.size(), beeps_before);
    EXPECT_EQ(form->Gauge1->Progress(), 150);
    EXPECT_FALSE(form->CbLapos->Checked());
    EXPECT_EQ(BoardProblems(*form), "");
}

// Found by random play (seed 36): the right button pressed on the settings
// panel (at 40, 262) and let go over cell (6, 1) (at 123, 153) left the cell
// without a marker. The release of the right button belongs to the cell where
// it is let go, wherever the button went down.
TEST_F(FoundByPlayTest, RightButtonMarksTheCellWhereItIsLetGo)
{
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(84, 30));  // New game
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, QPoint(40, 262));
    QTest::mouseMove(window, QPoint(123, 153));
    QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, QPoint(123, 153));
    EXPECT_TRUE(Cell(6, 1)->Glyph().Image() == form->SbJel->Glyph().Image()) << "cell (6, 1) has no marker";

    // From the window's face between the two panels, too.
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, QPoint(89, 100));
    QTest::mouseMove(window, QPoint(101, 13));
    QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, QPoint(101, 13));
    EXPECT_TRUE(Cell(0, 0)->Glyph().Image() == form->SbJel->Glyph().Image()) << "cell (0, 0) has no marker";
}

// Found by random play (seed 725): a right click given while the mine sweep
// ran, after Return in the same sweep, marked the cell 4 pixels below the
// pointer when it was given after an odd number of rows. Here: a 5 × 10
// board with a mine at (9, 4), the window's top at 104, the mine clicked;
// after the first row, with the window at 108: Return, then the right button
// pressed and let go at (101, 21) in the window, over cell (0, 0), which
// reaches down to 23. After the sweep the window is back at 104 and New game
// lays out a board without mines; the release went by its screen position,
// taken where the window was when it was given, to cell (1, 0).
TEST_F(FoundByPlayTest, RightClickDuringTheSweepMarksTheCellUnderThePointer)
{
    HitTheMineAndAfterRow(0, [&] {
        ASSERT_EQ(form->Top(), 108);
        QTest::keyClick(window, Qt::Key_Return);
        QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, QPoint(101, 21));
        QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, QPoint(101, 21));
    });
    EXPECT_FALSE(Cell(0, 0)->Glyph().Empty()) << "no marker on cell (0, 0), under the pointer";
    EXPECT_TRUE(Cell(1, 0)->Glyph().Empty()) << "a marker on cell (1, 0), 4 pixels below the pointer";
}

// Found while narrowing the one above: a click whose press and release were
// given back to back while the sweep ran (a quick click while the program is
// busy) was lost. Here: the same board and mine; after the second row, with
// the window where it ends: Return, then a left click at (101, 21), over cell
// (0, 0), press and release before the program takes either. After the
// sweep New game lays out a board without mines, and the click opens (0, 0)
// and with it the whole board. The held release had lost the position it was
// given with; right clicks and clicks on the New game button went the same
// way.
TEST_F(FoundByPlayTest, ClickGivenAtOnceDuringTheSweepIsNotLost)
{
    HitTheMineAndAfterRow(1, [&] {
        ASSERT_EQ(form->Top(), 104);
        QTest::keyClick(window, Qt::Key_Return);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(101, 21));
    });
    EXPECT_EQ(Cell(0, 0)->Tag(), CellOpen) << "cell (0, 0), under the pointer, was not opened";
    EXPECT_TRUE(Cell(0, 0)->Down());
}
