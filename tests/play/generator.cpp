// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/play/generator.h"

#include <algorithm>
#include <random>
#include <string>

namespace play {

namespace {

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
        if (pick < 93 && !in_sweep) {
            // A press whose release never comes.
            e.kind = Kind::LostRelease;
            e.button = Chance(0.8) ? model::Button::Left : model::Button::Right;
            const int where = Uniform(0, 19);
            const int direction = Chance(0.5) ? +1 : -1;
            e.press = where < 9    ? OnCell(m)
                      : where < 14 ? (Chance(0.5) ? ColumnArrow(direction) : RowArrow(direction))
                      : where < 16 ? NewGameButton()
                      : where < 17 ? FlatBox()
                      // Not the column edit: a press there puts the cursor
                      // where the model cannot follow typing.
                      : where < 18 ? RowEdit()
                                   : (Chance(0.5) ? BoardEdge(m) : Neutral(e.button));
            e.release = e.press;
            const int loss = Uniform(0, 2);
            e.loss = loss == 0 ? Loss::Popup : loss == 1 ? Loss::Hidden : Loss::Minimised;
            return e;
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

}  // namespace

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

}  // namespace play
