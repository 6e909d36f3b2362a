// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/play/events.h"

#include <sstream>
#include <string_view>

namespace play {

namespace {

// The input of one event, as the model takes it.
void PlayPrimitives(model::Window& model, const Event& e)
{
    // The model takes plain window coordinates, so these two unpack the QPoint in one place for
    // the cases below.
    const auto press = [&](model::Button b, QPoint p) { model.Press(b, p.x(), p.y()); };
    const auto release = [&](model::Button b, QPoint p) { model.Release(b, p.x(), p.y()); };
    switch (e.kind) {
    case Kind::Click:
        press(e.button, e.press);
        release(e.button, e.release);
        break;
    // The model gets two complete press and release pairs, both at e.press; e.release is not read
    // here.
    case Kind::DoubleClick:
        for (int i = 0; i < 2; ++i) {
            press(e.button, e.press);
            release(e.button, e.press);
        }
        break;
    case Kind::Hold:
        press(e.button, e.press);
        // The ticks fall between press and release, so the model's time moves on while the button
        // is still down.
        for (int i = 0; i < e.ticks; ++i)
            model.Tick();
        release(e.button, e.release);
        break;
    case Kind::Key: model.PressKey(e.key); break;
    // The click is made with the left button whatever e.button holds. Select all comes before the
    // typing, so that the new text replaces the old instead of being added to it.
    case Kind::TypeColumns:
        press(model::Button::Left, e.press);
        release(model::Button::Left, e.press);
        model.PressKey({model::Key::SelectAll});
        // With an empty text the loop below presses no key and the selected old text would stay,
        // so Backspace deletes it.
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
    // Neither e.loss nor e.release is passed on: the three ways to lose a release are one and the
    // same to the model, and differ only in the words of Describe.
    case Kind::LostRelease:
        press(e.button, e.press);
        model.LoseRelease();
        break;
    }
}

// Asks the model what lies under the point without changing it, so a cell's row and column are
// those of the board as it stands at the call.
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

// Written into one stream: a chain of string concatenations starting from a
// literal made GCC 12 see an overlapping copy in its inlined insert.
std::string Quoted(const std::string& text)
{
    std::ostringstream out;
    // Up to 24 characters are shown whole. Longer text is cut to its first 12 with the full length
    // after it: thirty times '3' gives "333333333333..." (30 characters).
    if (text.size() > 24)
        out << '"' << std::string_view(text).substr(0, 12) << "...\" (" << text.size() << " characters)";
    else
        out << '"' << text << '"';
    return out.str();
}

}  // namespace

const char* ButtonName(model::Button button)
{
    switch (button) {
    case model::Button::Left: return "left";
    case model::Button::Right: return "right";
    case model::Button::Middle: return "middle";
    }
    // Reached only by a value that is none of the enumerators. Without a default label in the
    // switch, compilers can warn when a new button is left out.
    return "?";
}

const char* LossName(Loss loss)
{
    switch (loss) {
    case Loss::Popup: return "a popup takes the pointer and gets the release";
    case Loss::Hidden: return "the window is hidden, the button let go elsewhere, the window shown again";
    case Loss::Minimised: return "the window is minimised, the button let go elsewhere, the window restored";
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
    // Backtab already spells out its Shift below; with the flag added as well, the name would read
    // "Shift+Shift+Tab".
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
    // The name stands without the prefix, as it contains its own Ctrl.
    case model::Key::SelectAll: return "Ctrl+A";
    case model::Key::Char: return name + "'" + std::string(1, key.ch) + "'";
    }
    return "?";
}

// What an event does, in words; the places named as the model sees them now.
std::string Describe(const Event& e, const model::Window& window)
{
    std::ostringstream out;
    switch (e.kind) {
    case Kind::Click:
        // Equal points are told as one click, and only then is at_once mentioned.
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
        // The coordinates are given bare, without At, because the sentence already names the
        // control.
        out << "click the column edit at (" << e.press.x() << ", " << e.press.y() << "), Ctrl+A, type "
            << Quoted(e.text) << (e.enter ? ", Return" : "");
        break;
    case Kind::Ticks: out << e.ticks << " s pass"; break;
    case Kind::LostRelease:
        out << ButtonName(e.button) << " press at " << At(window, e.press) << ", its release lost: " << LossName(e.loss);
        break;
    }
    if (!e.during_sweep.empty()) {
        out << "; during its sweep, after row " << e.sweep_row << ": {";
        // Each inner event is described by recursion, against the window as it is now and not as
        // it will be once the sweep has reached that row. Two inner events read "{ key Tab; 3 s
        // pass }".
        for (std::size_t i = 0; i < e.during_sweep.size(); ++i)
            out << (i ? "; " : " ") << Describe(e.during_sweep[i], window);
        out << " }";
    }
    return out.str();
}

// A typed space is the space bar.
model::KeyPress Typed(char ch)
{
    if (ch == ' ')
        return {model::Key::Space};
    return {model::Key::Char, false, false, ch};
}

// Whether the input during the sweep comes at all: only when the click
// starts a sweep of more rows than the row it waits for.
bool Armed(const model::Window& model, const Event& e)
{
    // Must be asked before the event is played, since playing changes the game it looks at. The
    // emptiness test is needed because the default sweep_row of -1 would pass the row test. Rows
    // count from 0, so with 9 rows 8 is the last that passes.
    return !e.during_sweep.empty() && model.SweepsOn(e.press.x(), e.press.y(), e.release.x(), e.release.y()) &&
           e.sweep_row < model.game.rows;
}

// Plays one event on the model, with the input that comes during its sweep.
void PlayOnModel(model::Window& model, const Event& e, bool armed)
{
    // Arming comes before the play because the callback has to be in place when the click starts
    // the sweep; it then runs from within the PlayPrimitives call below. Inner events go through
    // PlayPrimitives too, so a during_sweep list of their own would not be played.
    if (armed) {
        model.ArmSweepRow(e.sweep_row, [&] {
            for (const Event& sub : e.during_sweep)
                PlayPrimitives(model, sub);
        });
    }
    PlayPrimitives(model, e);
    // The callback holds e by reference, so it must not stay armed after this call: Generate moves
    // its event away right afterwards. This runs for unarmed events as well.
    model.DisarmSweepRow();
}

}  // namespace play
