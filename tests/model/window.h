// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A reference model of the main window around the game: the size selectors,
// the check box, the keyboard focus, and where a mouse button or a key goes.
// It turns the player's input into the game's events on its Minefield.
//
// Input is given as the window system delivers it: mouse presses and
// releases at points of the window's client area, key presses to the window,
// and the ticks of the running countdown. Positions and sizes come from the
// window's layout. Besides the rules of play, it holds the behaviour of the
// platform's standard controls where the rules leave it to them (a push
// button, an edit, a check box), and the program's own choices where the
// rules leave one open; each is marked where it is used.

#include "tests/model/minefield.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace model {

enum class Button { Left, Right, Middle };

enum class Key {
    Return,     // the main Enter key
    Enter,      // Enter on the keypad
    Space,
    Tab,
    Backtab,    // Shift+Tab
    Up,
    Down,
    Backspace,
    SelectAll,  // Ctrl+A
    Char,       // a printable character, typed
};

struct KeyPress {
    Key key = Key::Return;
    bool shift = false;
    bool ctrl = false;
    char ch = 0;  // for Key::Char
};

// The four controls that take the keyboard focus, in tab order.
enum class Focus { NewGameButton, ColumnEdit, RowEdit, FlatBox };
const char* FocusName(Focus focus);

// What lies at a point of the client area.
enum class Where {
    Outside,        // beyond the client area
    Plain,          // the window's or the settings panel's own face, the gauge
    BoardPanel,     // the board panel where no cell is
    Cell,           // a cell of the board
    NewGameButton,
    ColumnEdit,
    ColumnArrows,
    RowEdit,
    RowArrows,
    FlatBox,
};

struct Spot {
    Where where = Where::Outside;
    int row = -1;    // for a cell
    int col = -1;
    int arrow = 0;   // for the arrows: +1 steps up, -1 down
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// A size selector: an edit with the number and an up-down of arrows.
struct Selector {
    int min;
    int max;
    int step;
    int position;
    std::string text;
    // Where typing goes in the edit: the cursor, or the whole text selected.
    int cursor = 0;
    bool all_selected = false;
    bool cursor_known = true;

    // The value the game takes: the typed text when it is a whole number in
    // plain decimal digits from min to max, else the last position.
    int Read();
    // One step of an arrow or an arrow key. The program's choice where the
    // rules leave it open: the step starts from a valid typed number, and
    // stops at the end of the range.
    void Step(int direction);
};

class Window {
public:
    explicit Window(Minefield::DrawSource draws);
    // The game calls back into the window it belongs to.
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The player's input.
    void Press(Button button, int x, int y);
    void Release(Button button, int x, int y);
    void PressKey(const KeyPress& key);
    // The release of the button that is down will never come: a popup took
    // the pointer, or the window was hidden or minimised. The press ends
    // where it is, without a click, a latch or a step, and no control stays
    // pushed in.
    void LoseRelease();
    // One second of the countdown; nothing happens while the timer stands.
    void Tick();

    // Where a point of the client area lies.
    Spot At(int x, int y) const;
    Rect BoardPanel() const;
    int ClientWidth() const;
    int ClientHeight() const;
    // Would a left press and release at these points hit a mine and start
    // the sweep?
    bool SweepsOn(int press_x, int press_y, int release_x, int release_y) const;

    // Runs at the n-th row (counting from 0) of the first sweep from now
    // on, between two rows, as pending messages run; once.
    void ArmSweepRow(int n, std::function<void()> action);
    void DisarmSweepRow();

    Minefield game;
    Selector columns{5, 35, 5, 10, "10"};
    Selector rows{10, 25, 5, 10, "10"};
    bool flat = false;
    Focus focus = Focus::NewGameButton;
    // Set when the input went somewhere the model cannot follow (typing at
    // a cursor that a mouse click placed); the sequence is then of no use.
    bool lost = false;

private:
    enum class FocusReason { Tab, Mouse };

    void Input(std::function<void()> action);
    void Drain();
    void DoPress(Button button, int x, int y);
    void DoRelease(Button button, int x, int y);
    void DoKey(const KeyPress& key);
    void NewGame();
    void SetFocus(Focus to, FocusReason reason);
    void Type(char ch);
    void OnSweepRow(int row);

    Minefield::DrawSource draws_;
    // The control where a mouse button went down, which gets its release.
    struct Grab {
        Button button;
        Spot spot;
        bool taken;  // the cell took the press: the board took input
    };
    std::optional<Grab> grab_;
    // Input that came while the sweep ran. The program's choice where the
    // rules leave it open: it waits until the board is frozen, then runs in
    // its order. Ticks are no input and run between the rows.
    std::deque<std::function<void()>> held_;
    int sweep_row_ = -1;
    int sweep_rows_seen_ = 0;
    std::function<void()> sweep_action_;
};

}  // namespace model
