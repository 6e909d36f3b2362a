// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/model/window.h"

#include <algorithm>
#include <utility>

namespace model {

namespace {

// The layout, in client coordinates: the settings panel lies at the window's
// corner, so its controls have the same coordinates in both.
constexpr Rect kSettingsPanel{0, 0, 89, 265};
constexpr Rect kNewGameButton{0, 1, 89, 57};
constexpr Rect kColumnEdit{0, 70, 46, 45};
constexpr Rect kColumnArrows{46, 70, 42, 45};
constexpr Rect kRowEdit{0, 126, 46, 45};
constexpr Rect kRowArrows{46, 126, 42, 45};
constexpr Rect kFlatBox{8, 236, 78, 25};
constexpr int kBoardLeft = 90;
constexpr int kBoardTop = 0;
// With the panel's left edge and the inset, cell (r, c) starts at x = 92 + 22 * c and y = 2 + 22 *
// r.
constexpr int kPitch = 22;
constexpr int kInset = 2;

constexpr Focus kTabOrder[] = {Focus::NewGameButton, Focus::ColumnEdit, Focus::RowEdit, Focus::FlatBox};

}  // namespace

const char* FocusName(Focus focus)
{
    switch (focus) {
    case Focus::NewGameButton: return "New game button";
    case Focus::ColumnEdit: return "column edit";
    case Focus::RowEdit: return "row edit";
    case Focus::FlatBox: return "check box";
    }
    return "?";
}

// Gives the number in the text if it is usable, else the last good position. The text itself is
// left as typed: with a range of 5 to 35 and position 12, "36" stays in the edit and 12 is
// returned.
int Selector::Read()
{
    const bool digits =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits)
        return position;
    const std::size_t first = text.find_first_not_of('0');
    const std::string significant = first == std::string::npos ? std::string("0") : text.substr(first);
    // Leading zeros are gone by now, so a long "000...035" still counts as 35. The limit of nine
    // digits keeps std::stoi from throwing on a value too large for an int.
    if (significant.size() > 9)
        return position;  // far beyond any maximum
    const int value = std::stoi(significant);
    if (value >= min && value <= max)
        position = value;
    return position;
}

void Selector::Step(int direction)
{
    // Typed text counts before the step: "33" with a step of 5 and a maximum of 35 gives 38,
    // clamped to 35. Text that Read refuses steps from the last good position instead.
    position = std::clamp(Read() + direction * step, min, max);
    text = std::to_string(position);
    cursor = 0;
    all_selected = false;
    cursor_known = true;
}

Window::Window(Minefield::DrawSource draws) : draws_(std::move(draws))
{
    // The callback holds a pointer to this object, so it is valid only while the window stays at
    // its address.
    game.between_rows = [this](int row) { OnSweepRow(row); };
}

Rect Window::BoardPanel() const
{
    if (!game.HasBoard())
        return {kBoardLeft, kBoardTop, 223, 57};
    // A board of 5 columns and 10 rows is 5 * 22 + 4 = 114 wide and 10 * 22 + 4 = 224 high.
    return {kBoardLeft, kBoardTop, game.cols * kPitch + 2 * kInset, game.rows * kPitch + 2 * kInset};
}

int Window::ClientWidth() const
{
    const Rect board = BoardPanel();
    return std::max(kSettingsPanel.x + kSettingsPanel.w, board.x + board.w);
}

// The settings panel sets the least height: 10 rows need 224, so the window stays at 265, while 20
// rows take it to 444.
int Window::ClientHeight() const
{
    const Rect board = BoardPanel();
    return std::max(kSettingsPanel.y + kSettingsPanel.h, board.y + board.h);
}

Spot Window::At(int x, int y) const
{
    Spot spot;
    if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight())
        return spot;
    const Rect board = BoardPanel();
    if (board.Contains(x, y)) {
        const int bx = x - board.x - kInset;
        const int by = y - board.y - kInset;
        // The offsets are tested for being negative because integer division rounds towards zero:
        // -1 / 22 is 0, which would put the inset's pixels into row or column 0. The point (101,
        // 21) gives offsets 9 and 19, so cell (0, 0).
        if (game.HasBoard() && bx >= 0 && by >= 0 && bx < game.cols * kPitch && by < game.rows * kPitch) {
            spot.where = Where::Cell;
            spot.row = by / kPitch;
            spot.col = bx / kPitch;
        } else {
            spot.where = Where::BoardPanel;
        }
        return spot;
    }
    spot.where = Where::Plain;
    if (kNewGameButton.Contains(x, y)) {
        spot.where = Where::NewGameButton;
    } else if (kColumnEdit.Contains(x, y)) {
        spot.where = Where::ColumnEdit;
    } else if (kColumnArrows.Contains(x, y)) {
        // Arrows pointing left and right: the right one steps up.
        spot.where = Where::ColumnArrows;
        // Of the 42 pixels, offsets 0 to 20 step down and 21 to 41 step up.
        spot.arrow = x - kColumnArrows.x < kColumnArrows.w / 2 ? -1 : +1;
    } else if (kRowEdit.Contains(x, y)) {
        spot.where = Where::RowEdit;
    } else if (kRowArrows.Contains(x, y)) {
        // Arrows pointing up and down: the upper one steps up.
        spot.where = Where::RowArrows;
        // Half of 45 rounds down to 22, so offsets 0 to 21 step up and 22 to 44 step down.
        spot.arrow = y - kRowArrows.y < kRowArrows.h / 2 ? +1 : -1;
    } else if (kFlatBox.Contains(x, y)) {
        spot.where = Where::FlatBox;
    }
    return spot;
}

// Tells beforehand, without changing anything, whether a left press and release at these points
// would hit a mine. It answers no while input is held or a button is down, since the state the
// click would meet is then not the present one.
bool Window::SweepsOn(int press_x, int press_y, int release_x, int release_y) const
{
    if (game.sweeping || !held_.empty() || grab_ || !game.board_enabled)
        return false;
    const Spot press = At(press_x, press_y);
    const Spot release = At(release_x, release_y);
    return press.where == Where::Cell && release.where == Where::Cell && press.row == release.row &&
           press.col == release.col && game.At(press.row, press.col).tag == kMine;
}

// Sets an action to run after row n of the next sweep, counted from 0. Arming again replaces the
// earlier action and restarts the count.
void Window::ArmSweepRow(int n, std::function<void()> action)
{
    sweep_row_ = n;
    sweep_rows_seen_ = 0;
    sweep_action_ = std::move(action);
}

void Window::DisarmSweepRow()
{
    sweep_row_ = -1;
    sweep_action_ = nullptr;
}

void Window::OnSweepRow(int)
{
    if (sweep_row_ < 0)
        return;
    // The count is compared before it goes up, so n = 14 fires on the fifteenth row.
    if (sweep_rows_seen_++ != sweep_row_)
        return;
    // The action is taken out and the row disarmed before it runs, so that an action which arms
    // another row does not have its own setting wiped.
    auto action = std::move(sweep_action_);
    DisarmSweepRow();
    if (action)
        action();
}

void Window::Press(Button button, int x, int y)
{
    // The arguments are captured by value because a held action runs after the caller has
    // returned. Only the coordinates are kept: DoPress looks up what lies under them when it runs,
    // which may be after a New game has changed the board.
    Input([=, this] { DoPress(button, x, y); });
}

void Window::Release(Button button, int x, int y)
{
    Input([=, this] { DoRelease(button, x, y); });
}

void Window::PressKey(const KeyPress& key)
{
    Input([=, this] { DoKey(key); });
}

void Window::LoseRelease()
{
    // Drops the pressed button without a click. It goes through Input so that it keeps its place
    // among held presses and releases.
    Input([this] { grab_.reset(); });
}

void Window::Tick()
{
    // The timer's ticks are no input: they run between the rows of a sweep
    // too.
    if (game.timer_running)
        game.Tick();
}

void Window::Input(std::function<void()> action)
{
    if (game.sweeping) {
        held_.push_back(std::move(action));
        return;
    }
    // The action may itself run a whole sweep, during which further calls to Input only fill the
    // queue. They are carried out by Drain once the action has returned.
    action();
    Drain();
}

void Window::Drain()
{
    // A sweep arms at most its own first run; once a sweep is over, so is
    // the chance of its row.
    if (!game.sweeping && sweep_row_ >= 0 && sweep_rows_seen_ > 0)
        DisarmSweepRow();
    // Held input runs in the order it was given. If one of these actions starts another sweep,
    // input given during it joins the end of the queue and is reached by this same loop.
    while (!game.sweeping && !held_.empty()) {
        auto action = std::move(held_.front());
        held_.pop_front();
        action();
        // A count above 0 means that a sweep has begun since the row was armed. A row armed with
        // no sweep yet stays armed for a later one.
        if (!game.sweeping && sweep_row_ >= 0 && sweep_rows_seen_ > 0)
            DisarmSweepRow();
    }
}

void Window::DoPress(Button button, int x, int y)
{
    const Spot spot = At(x, y);
    if (grab_)
        return;  // one button at a time
    // The last value records whether the board took the press. A press on a frozen board followed
    // by Return and then the release must not open a cell, although the board is enabled again by
    // the time of the release.
    grab_ = Grab{button, spot, spot.where == Where::Cell && game.board_enabled};

    // A press gives the focus to a control that takes it (the platform's
    // click focus).
    switch (spot.where) {
    case Where::NewGameButton: SetFocus(Focus::NewGameButton, FocusReason::Mouse); break;
    case Where::ColumnEdit:
        SetFocus(Focus::ColumnEdit, FocusReason::Mouse);
        // The click puts the cursor where it falls and ends a selection.
        columns.all_selected = false;
        // The model does not work out which character was clicked, so typing or Backspace cannot
        // be followed until the cursor is set again by Step, select all or Tab.
        columns.cursor_known = false;
        break;
    case Where::RowEdit: SetFocus(Focus::RowEdit, FocusReason::Mouse); break;
    case Where::FlatBox: SetFocus(Focus::FlatBox, FocusReason::Mouse); break;
    default: break;
    }

    // Any button moves the focus, but only the left one works the arrows, and they act on the
    // press rather than on the release.
    if (button != Button::Left)
        return;
    if (spot.where == Where::ColumnArrows)
        columns.Step(spot.arrow);
    else if (spot.where == Where::RowArrows)
        rows.Step(spot.arrow);
}

void Window::DoRelease(Button button, int x, int y)
{
    // The release of a button other than the one that went down is ignored, and the first button
    // stays held.
    if (!grab_ || grab_->button != button)
        return;
    const Grab grab = *grab_;
    // Cleared before anything acts, so every path below, early returns included, leaves no button
    // held.
    grab_.reset();
    const Spot spot = At(x, y);

    if (button == Button::Left) {
        // The left button's release goes to the control where it went down,
        // and clicks it when the pointer is still over it.
        switch (grab.spot.where) {
        case Where::Cell:
            if (grab.taken && game.board_enabled && spot.where == Where::Cell && spot.row == grab.spot.row &&
                spot.col == grab.spot.col)
                game.LeftClick(spot.row, spot.col);
            break;
        case Where::NewGameButton:
            if (spot.where == Where::NewGameButton)
                NewGame();
            break;
        case Where::FlatBox:
            if (spot.where == Where::FlatBox)
                flat = !flat;
            break;
        default: break;
        }
        return;
    }
    // The right and the middle button act on the cell where they are let go,
    // wherever they went down. Only the right one does anything there.
    if (spot.where == Where::Cell && game.board_enabled && button == Button::Right)
        game.RightRelease(spot.row, spot.col);
}

// Keys go by the focus, except Return and Enter, which start a game from anywhere. Both edits take
// Up and Down, but only the column edit takes text.
void Window::DoKey(const KeyPress& key)
{
    switch (key.key) {
    case Key::Return:
    case Key::Enter:
        // The default button, wherever the focus is; not with Shift or Ctrl.
        if (!key.shift && !key.ctrl)
            NewGame();
        break;
    case Key::Space:
        if (key.ctrl)
            break;
        switch (focus) {
        case Focus::NewGameButton: NewGame(); break;
        case Focus::FlatBox: flat = !flat; break;
        // The space goes into the text like any character, and Read then refuses the text and
        // keeps the last good number.
        case Focus::ColumnEdit: Type(' '); break;
        case Focus::RowEdit: break;  // read-only
        }
        break;
    case Key::Tab:
    case Key::Backtab: {
        // Three steps forward in a ring of four are one step back: from the New game button at 0,
        // (0 + 3) % 4 is 3, the check box.
        const int step = key.key == Key::Tab && !key.shift ? 1 : 3;
        const int at = static_cast<int>(std::find(std::begin(kTabOrder), std::end(kTabOrder), focus) - std::begin(kTabOrder));
        SetFocus(kTabOrder[(at + step) % 4], FocusReason::Tab);
        break;
    }
    case Key::Up:
    case Key::Down: {
        const int direction = key.key == Key::Up ? +1 : -1;
        if (focus == Focus::ColumnEdit)
            columns.Step(direction);
        else if (focus == Focus::RowEdit)
            rows.Step(direction);
        else
            lost = true;  // the rules leave the arrow keys elsewhere open
        break;
    }
    case Key::Backspace:
        if (focus != Focus::ColumnEdit)
            break;
        // The selection is tested first because Backspace then clears the whole text wherever the
        // cursor is. With the cursor known to be at 0 nothing happens.
        if (columns.all_selected) {
            columns.text.clear();
            columns.cursor = 0;
            columns.all_selected = false;
        } else if (!columns.cursor_known) {
            lost = true;
        } else if (columns.cursor > 0) {
            columns.text.erase(columns.cursor - 1, 1);
            --columns.cursor;
        }
        break;
    case Key::SelectAll:
        if (focus == Focus::ColumnEdit) {
            columns.all_selected = true;
            columns.cursor = static_cast<int>(columns.text.size());
            columns.cursor_known = true;
        }
        break;
    case Key::Char:
        if (focus == Focus::ColumnEdit)
            Type(key.ch);
        break;
    }
}

// Puts a character in at the cursor, or in place of the whole text when it is selected. Nothing is
// refused here, as Read judges the text later. With the cursor unknown the text stays as it is and
// lost is set.
void Window::Type(char ch)
{
    if (columns.all_selected) {
        columns.text = std::string(1, ch);
        columns.cursor = 1;
        columns.all_selected = false;
        return;
    }
    if (!columns.cursor_known) {
        lost = true;
        return;
    }
    columns.text.insert(static_cast<std::size_t>(columns.cursor), 1, ch);
    ++columns.cursor;
}

void Window::SetFocus(Focus to, FocusReason reason)
{
    // Without this return, tabbing or clicking to the control that already has the focus would end
    // or renew its selection.
    if (to == focus)
        return;
    // Leaving an edit ends its selection; entering it by Tab selects its
    // whole text.
    if (focus == Focus::ColumnEdit)
        columns.all_selected = false;
    if (focus == Focus::RowEdit)
        rows.all_selected = false;
    focus = to;
    // Entry by mouse selects nothing here; for the column edit, DoPress settles the cursor itself
    // after this call.
    if (reason == FocusReason::Tab) {
        Selector* edit = to == Focus::ColumnEdit ? &columns : to == Focus::RowEdit ? &rows : nullptr;
        if (edit != nullptr) {
            edit->all_selected = true;
            edit->cursor = static_cast<int>(edit->text.size());
            edit->cursor_known = true;
        }
    }
}

void Window::NewGame()
{
    // Both selectors fall back to their last good number, so a game starts whatever the edits
    // hold. The check box is read only now, so toggling it does not alter the cells of the board
    // in play.
    const int cols = columns.Read();
    const int row_count = rows.Read();
    game.NewGame(cols, row_count, flat, draws_);
}

}  // namespace model
