// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the layer's own rooms. The player's input: who takes each event, in
// each state of the program. What holds for the whole program is decided
// here; what holds on one surface of windowless controls is decided by the
// surface (surface.h), Enter by the form (form.h), a held arrow by the
// up-down (updown.h).
//
// The states, and who owns each kind of event in them:
//
// | state              | mouse                      | key             | assistive action   | close request    |
// |--------------------|----------------------------|-----------------|--------------------|------------------|
// | idle               | the widget under the       | the focused     | posted to the      | the window: the  |
// |                    | pointer; on a surface, the | widget; Enter   | surface, run when  | program ends     |
// |                    | windowless control under   | goes to the     | the control takes  |                  |
// |                    | it (surface.h); a right or | form, which     | input (surface.h)  |                  |
// |                    | middle release, the        | gives it to its |                    |                  |
// |                    | surface it is let go over  | default button; |                    |                  |
// |                    | (1)                        | a table's keys  |                    |                  |
// |                    |                            | (surface.h, (3))|                    |                  |
// | a cell held        | the held control, by the   | as idle         | as idle; the hold  | as idle          |
// | (left press on a   | surface's capture          |                 | goes on            |                  |
// | windowless one)    | (surface.h, (2))           |                 |                    |                  |
// | the mouse captured | the widget pressed, by     | as idle         | as idle            | as idle          |
// | (a widget pressed) | Qt's own grab (2)          |                 |                    |                  |
// | input held         | the hold's queue, which    | the queue       | the queue          | the window, at   |
// | (the mine sweep)   | gives it back in order     |                 |                    | once             |
// | a box open         | the box; dropped for every | the box, which  | dropped elsewhere  | ends the box,    |
// |                    | other window (ModalInput)  | takes it back   |                    | then the window  |
// |                    |                            | from any other  |                    |                  |
// |                    |                            | window; dropped |                    |                  |
// |                    |                            | elsewhere       |                    |                  |
//
// (1) Only the left button holds the mouse to where it went down. A right or
//     middle release that Qt gives to the widget it went down on goes on to
//     the surface whose windowless control it is let go over (the release
//     router).
// (2) A press ends without a click when its release can no longer come: a
//     popup takes the pointer, or the window is hidden, minimised or
//     unmapped (PressWatch).
// (3) A frozen table (a disabled panel that keeps the focus while assistive
//     technology is active, panel.h) takes the keys that move and ask, and
//     no click: not from the mouse, a key or assistive technology.
//
// Qt runs the program's event filters the last installed first: the box's
// and the hold's, made while they last, see the input before the press
// watch and the release router, which were there before them, so input that
// is held or dropped is never routed.
//
// Qt's own mechanisms are used where they behave so: its implicit grab
// brings a pressed widget its release, and event filters see every event.
// The parts made by hand, each where Qt differs (the surface's own are in
// surface.h):
// - the release router: Qt's grab holds every button, the platform's only
//   the left (SpeedButtonTest.ReleaseRouterHandsARightOrMiddleReleaseTo...);
// - PressWatch: Qt sends no release once a popup or an unmapped window took
//   it (LostReleaseTest, SpeedButtonTest.PressEndsWhen...);
// - the hold: ExcludeUserInputEvents holds back only the window system's
//   input, not posted events (FormTest.InputDuringTheSweepWaitsUntil...);
// - ModalInput: Qt's window modality swallows a close request to the owner,
//   which must still end the program (FormTest.ClosingTheWindowDismisses...);
//   so the box also takes the keyboard back by itself when the window system
//   hands it to the owner (FormTest.WinMessageBoxTakesTheKeyboardBack...).

#include "vcl/base/types.h"

#include <QEvent>
#include <QObject>
#include <QPoint>

#include <functional>

class QDialog;
class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace vcl {

// The keys and buttons held through a mouse event.
TShiftState ShiftStateOf(const QMouseEvent& event);

// What a key does on a table of windowless controls that has the focus
// (only while assistive technology is active, surface.h): the arrows move
// its focus control a step, Home and End to the first and the last of its
// row, Page Up and Page Down of its column, Ctrl+Home and Ctrl+End to the
// first and the last of the table, as in any table; Space clicks it with the
// left button, M, the menu key and Shift+F10 with the right one; F moves it
// on to the next of the controls that the last click changed, Shift+F back
// to the one before; S asks about the focus control's row, I about the whole
// (what is said, its owner decides). Any other key, Return among them, is
// not the table's.
enum class TGridKey {
    gkNone,
    gkLeft,
    gkRight,
    gkUp,
    gkDown,
    gkHome,
    gkEnd,
    gkPageUp,
    gkPageDown,
    gkFirst,
    gkLast,
    gkLeftClick,
    gkRightClick,
    gkNextChanged,
    gkPriorChanged,
    gkAskRow,
    gkAskWhole
};
TGridKey GridKeyOf(const QKeyEvent& event);
// How a key that moves in a row or a column goes: `rows` and `columns` a
// step, and with `far` on as far as the controls go; no step for the others.
struct TGridStep {
    int rows = 0;
    int columns = 0;
    bool far = false;
};
TGridStep GridStepOf(TGridKey key);
// The key that assistive technology is told clicks a table's focus control
// with `button`: the first of those above.
String GridClickKeyName(TMouseButton button);

// Whether an event is the player's own mouse or key input, or an action that
// assistive technology asked for in the player's name.
bool IsUserInput(QEvent::Type type);

// The type of the events that carry an assistive technology's action to a
// windowless control.
QEvent::Type AssistiveActionType();

// The release router hands `widget` the right and middle releases let go
// over its windowless controls, wherever the button went down, until it is
// stopped; `takes` tells whether one that takes the pointer shows at a
// point of the widget.
void RouteReleasesTo(QWidget& widget, std::function<bool(QPoint)> takes);
void StopRoutingReleasesTo(QWidget& widget);

// Watches, while a widget holds a press of the left mouse button, for the
// signs that its release will never come to it: a popup opens and takes the
// pointer, the release goes to another widget, or the widget or its window
// is hidden, minimised or no longer shown on the screen. Then `lost` runs,
// once, and the watch ends. The widget stops the watch itself when its
// release comes. A window that loses the activation keeps the pointer until
// the button is let go (and a click may activate it only after its press),
// so that is no sign.
class PressWatch : public QObject {
public:
    PressWatch(QWidget& control, std::function<void()> lost);
    ~PressWatch() override;
    PressWatch(const PressWatch&) = delete;
    PressWatch& operator=(const PressWatch&) = delete;

    void Start();
    void Stop();

    // Whether a release could still come to the widget now: it and its
    // window are shown, not minimised and on the screen, and no popup has
    // the pointer.
    bool CanBeReleased() const;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    bool EndsThePress(QObject* receiver, QEvent* event) const;

    QWidget& control_;
    std::function<void()> lost_;
    bool watching_ = false;
};

// Holding the player's input back, counted. While held, the mouse and key
// input that the window system sends to the program's windows waits in a
// queue, and everything else (paints, moves, timers) goes on; the last
// release hands the waiting input back to the message loop in its order,
// each event made anew just before it is delivered.
void HoldInput();
void ReleaseInput();
bool InputHeld();

// Drops the player's input to every window but a box, while it lives, and
// gives the box back the keyboard whenever the window system hands it to
// another of the program's windows. A request to close another window still
// reaches it, and closes the box first: the handler that opened the box then
// finishes before the program ends. (Qt's own window modality would swallow
// that request.)
class ModalInput : public QObject {
public:
    explicit ModalInput(QDialog& box);
    ~ModalInput() override;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    QDialog& box_;
};

}  // namespace vcl
