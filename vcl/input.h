// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player's input: who takes each event, in each state of the program.
// Everything that decides it is in this room; the controls only hear what it
// hands them.
//
// The states, and who owns each kind of event in them:
//
// | state              | mouse                      | key             | assistive action   | close request    |
// |--------------------|----------------------------|-----------------|--------------------|------------------|
// | idle               | the widget under the       | the focused     | posted to the      | the window: the  |
// |                    | pointer; on a surface, its | widget; Enter   | surface, run when  | program ends     |
// |                    | route hands it to the      | goes to the     | the control takes  |                  |
// |                    | windowless control under   | form, which     | input              |                  |
// |                    | it (1)                     | gives it to its |                    |                  |
// |                    |                            | default button; |                    |                  |
// |                    |                            | a table's keys  |                    |                  |
// |                    |                            | (4)             |                    |                  |
// | a cell held        | the held control: moves    | as idle         | as idle; the hold  | as idle          |
// | (left press on a   | and the left release, by   |                 | goes on            |                  |
// | windowless one)    | the route's capture; other |                 |                    |                  |
// |                    | presses run nothing (2)    |                 |                    |                  |
// | the mouse captured | the widget pressed, by     | as idle         | as idle            | as idle          |
// | (a widget pressed) | Qt's own grab (2)          |                 |                    |                  |
// | input held         | the InputQueue, which      | the queue       | the queue          | the window, at   |
// | (the mine sweep)   | gives it back in order     |                 |                    | once             |
// | a box open         | the box; dropped for every | the box, which  | dropped elsewhere  | ends the box,    |
// |                    | other window (ModalInput)  | takes it back   |                    | then the window  |
// |                    |                            | from any other  |                    |                  |
// |                    |                            | window; dropped |                    |                  |
// |                    |                            | elsewhere       |                    |                  |
//
// (1) Only the left button holds the mouse to where it went down. A right or
//     middle release that Qt gives to the widget it went down on goes on to
//     the surface it is let go over (the release router).
// (2) A press ends without a click when its release can no longer come: a
//     popup takes the pointer, or the window is hidden, minimised or
//     unmapped (PressWatch). A hidden or disabled surface or control ends it
//     too.
// (3) A disabled surface (a frozen board) takes no press and no release, but
//     its windowless controls keep their looks and still follow the pointer
//     by their own Enabled: the hover goes on. A hidden one ends the hover.
// (4) Only while assistive technology is active: a table of windowless
//     controls (the board) is then a Tab stop, and while it has the focus
//     its keys (GridKeyOf) move its focus control and click it, as a
//     release over its middle does, if it takes the pointer then. A disabled
//     table gives the focus up to the next Tab stop, as Qt does, and takes
//     no key. Enter and every other key go on to the form as before.
//
// Qt's own mechanisms are used where they behave so: its implicit grab
// brings a pressed widget its release, and event filters see every event.
// The parts made by hand, each where Qt differs:
// - the route: windowless controls have no widget for Qt to grab or hover;
// - the release router: Qt's grab holds every button, the platform's only
//   the left (SpeedButtonTest.ReleaseRouterHandsARightOrMiddleReleaseTo...);
// - PressWatch: Qt sends no release once a popup or an unmapped window took
//   it (LostReleaseTest, SpeedButtonTest.PressEndsWhen...);
// - InputQueue: ExcludeUserInputEvents holds back only the window system's
//   input, not posted events (FormTest.InputDuringTheSweepWaitsUntil...);
// - ModalInput: Qt's window modality swallows a close request to the owner,
//   which must still end the program (FormTest.ClosingTheWindowDismisses...);
//   so the box also takes the keyboard back by itself when the window system
//   hands it to the owner (FormTest.WinMessageBoxTakesTheKeyboardBack...);
// - the table's focus is told to assistive technology a turn of the loop
//   after the table takes the focus: Qt tells of the table's own focus after
//   its focus-in, which would bury the cell's (KeyboardTest.TabIntoTheBoard...).

#include "vcl/types.h"

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace vcl {

// What a key does on a table of windowless controls that has the focus
// (only while assistive technology is active, see TPanel): the arrows move
// its focus control, Space clicks it with the left button, M, the menu key
// and Shift+F10 with the right one. Any other key, Return among them, is
// not the table's.
enum class TGridKey { gkNone, gkLeft, gkRight, gkUp, gkDown, gkLeftClick, gkRightClick };
TGridKey GridKeyOf(const QKeyEvent& event);
// The key that assistive technology is told clicks a table's focus control
// with `button`: the first of those above.
String GridClickKeyName(TMouseButton button);

// Whether an event is the player's own mouse or key input, or an action that
// assistive technology asked for in the player's name.
bool IsUserInput(QEvent::Type type);

// The type of the events that carry an assistive technology's action to a
// windowless control.
QEvent::Type AssistiveActionType();

// A control without a window, as the pointer meets it. Its surface tells
// where it lies; the route hands it the mouse in its own coordinates.
class TPointerTarget {
public:
    virtual ~TPointerTarget() = default;

protected:
    friend class TPointerRoute;

    // Where it lies on its surface, and whether it takes the pointer by its
    // own settings (visible and enabled).
    virtual QRect PointerRect() const = 0;
    virtual bool TakesPointer() const = 0;

    virtual void MouseDown(TMouseButton, TShiftState, int /*x*/, int /*y*/) {}
    virtual void MouseMove(TShiftState, int /*x*/, int /*y*/) {}
    virtual void MouseUp(TMouseButton, TShiftState, int /*x*/, int /*y*/) {}
    // The pointer has come over it, or left it.
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    // Its input has stopped: a press in progress ends without a click.
    virtual void CancelMode() {}
    // A click that assistive technology asked for has come to it.
    virtual void AssistiveClick(TMouseButton) {}
};

// A widget that shows windowless controls and hands them the pointer.
class TPointerSurface {
public:
    virtual ~TPointerSurface() = default;
    virtual QWidget& Widget() = 0;
    virtual const QWidget& Widget() const = 0;
    // The windowless control that shows at `point`, the topmost where
    // several do, whether or not it takes input; null where none does.
    virtual TPointerTarget* TargetAt(QPoint point) const = 0;
};

// The pointer on one surface: the left button's capture, the hover, and the
// clicks that assistive technology asks for.
class TPointerRoute {
public:
    explicit TPointerRoute(TPointerSurface& surface);
    ~TPointerRoute();
    TPointerRoute(const TPointerRoute&) = delete;
    TPointerRoute& operator=(const TPointerRoute&) = delete;

    // A mouse event that came to the surface, enabled or not; true when a
    // windowless control took it.
    bool Mouse(QMouseEvent& event);
    // The pointer has left the surface.
    void Leave();
    // A press in progress ends without a click (the surface is disabled).
    void EndPress() { ReleaseCapture(); }
    // The surface takes no more input (hidden): a press ends without a
    // click, and the hover ends.
    void Stop();
    // `target` takes no more input, or goes: the same for it alone.
    void Forget(TPointerTarget& target);

    // Asks for a click on `target` in the player's name: it comes through
    // the message loop as the player's input comes, so it waits while input
    // is held and a box keeps it away. `key` tells the target apart from a
    // later one at the same address.
    void RequestClick(TPointerTarget& target, std::uint64_t key, TMouseButton button);
    // A requested click has come: whom it was for, if it is still there.
    struct Requested {
        const TPointerTarget* target;
        std::uint64_t key;
    };
    static Requested RequestOf(const QEvent& event);
    // Runs it on `target`, found again by the surface, when the target and
    // the surface take input, and where its middle shows on the surface.
    void RunRequestedClick(const QEvent& event, TPointerTarget& target);
    // A click on `target` at once, on the same conditions as a requested
    // click: for a key on the table whose focus control it is (the key came
    // through the message loop, held and dropped as any key).
    void ClickAtMiddle(TPointerTarget& target, TMouseButton button);

    TPointerTarget* Captured() const { return capture_; }

private:
    void SetHover(TPointerTarget* target);
    void ReleaseCapture();
    TPointerTarget* Taking(QPoint at) const;

    TPointerSurface& surface_;
    TPointerTarget* capture_ = nullptr;  // the left button went down on it
    TPointerTarget* hover_ = nullptr;    // the pointer is over it
    std::unique_ptr<class PressWatch> watch_;
};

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
    bool Watching() const { return watching_; }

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

// Holding the player's input back. While an InputQueue lives, the mouse and
// key input that the window system sends to the program's windows waits in
// it, and everything else (paints, moves, timers) goes on; GiveBack hands
// the input back to the message loop in its order.
class InputQueue : public QObject {
public:
    // Starts holding.
    InputQueue();
    // Stops holding; input not given back by then is dropped.
    ~InputQueue() override;

    // Each event goes back to the message loop in its turn, made anew just
    // before it is delivered.
    void GiveBack();

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    using Maker = std::function<std::unique_ptr<QEvent>()>;
    static Maker Remake(const QEvent& event);

    struct Held {
        QPointer<QObject> receiver;
        Maker remake;
    };
    std::vector<Held> held_;
};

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
