// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the layer's own rooms. The surface of a windowed control: the
// controls without windows of their own that it shows, as one board. The
// widget hands it its events; it draws the controls (host.h), hands them
// the pointer, runs the clicks that assistive technology asks for, lays
// them out as a grid of rows and columns, and, while assistive technology is
// active, keeps a focus control that the board's keys move and click.
//
// Which control shows at a point is one rule (At): the topmost visible one
// there, inside the widget. A control shows (Shows) where it shows at its
// own middle: only then is it on the grid, and clicked by a key or by
// assistive technology, as a release over its middle would click it.
//
// The pointer on a surface (input.h tells of the rest of the program):
// - a left press on a control that takes the pointer (visible and enabled)
//   holds it: the moves and the release go to it alone, wherever the
//   pointer goes, and no other control hears of the pointer until then;
//   presses of the other buttons run nothing meanwhile;
// - a right or middle press runs nothing; the release goes to the control
//   it is let go over, wherever it went down (input.h's release router
//   brings it here from another widget);
// - a double click counts as a second press;
// - a press ends without a click (the control's CancelMode) when its
//   release can no longer come (input.h's PressWatch), when the surface is
//   disabled or hidden, or when the control is hidden, disabled or goes;
// - a disabled or frozen surface (a frozen board) takes no press and no
//   release, but its controls keep their looks and still follow the pointer
//   by their own Enabled: the hover goes on. A hidden one ends the hover.
//
// The board's keyboard, while its owner turns it on (a panel that reads as
// a table, while assistive technology is active): the widget is a Tab stop;
// taking the focus it keeps a focus control, the first in reading order
// where it has none, and again the first each time the widget is shown anew;
// the keys of input.h's GridKeyOf move that control by a row or a column, or
// on to the next or back to the last of the controls that the last click
// changed (in reading order, round from the end to the start), click it, if
// it takes the pointer then, and ask about its row or the whole, which the
// owner's ask handler answers. A frozen surface (its owner keeps the widget
// enabled, so that it keeps the focus) takes no click, but moves and asks; a
// disabled one takes no key (and Qt gives the focus on). Any other key goes
// on to the widget.
//
// The controls that the last click changed are those that told the surface
// of a change (Changed) while a click of its own ran: from the pointer, a key
// or assistive technology. A click that changes nothing leaves them as they
// were; a change told outside a click forgets them.
//
// The parts made by hand, each where Qt differs:
// - the route: windowless controls have no widget for Qt to grab or hover;
// - the focus control is told to assistive technology a turn of the loop
//   after the widget takes the focus: Qt tells of the widget's own focus
//   after its focus-in, which would bury the control's
//   (KeyboardTest.TabIntoTheBoard...); shown anew, a turn later too, after
//   what the handler that showed it says (BoardKeysTest.NewGameKeeps...).

#include "vcl/base/types.h"
#include "vcl/board/changes.h"
#include "vcl/board/grid.h"
#include "vcl/board/host.h"

#include <QPoint>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QWidget;

namespace vcl {

class PressWatch;
enum class TGridKey;  // input.h

// A control without a window, as its surface meets it: drawn and found by
// the host, and handed the pointer in its own coordinates.
class TPointerTarget : public TWindowless {
protected:
    friend class TSurface;

    // Whether it takes the pointer by its own settings (visible and enabled).
    virtual bool TakesPointer() const = 0;

    virtual void MouseDown(TMouseButton, TShiftState, int /*x*/, int /*y*/) {}
    virtual void MouseMove(TShiftState, int /*x*/, int /*y*/) {}
    // `over`: let go where the control shows.
    virtual void MouseUp(TMouseButton, TShiftState, int /*x*/, int /*y*/, bool /*over*/) {}
    // The pointer has come over it, or left it.
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    // Its input has stopped: a press in progress ends without a click.
    virtual void CancelMode() {}
    // A click that assistive technology or a key asked for has come to it.
    virtual void AssistiveClick(TMouseButton) {}
};

class TSurface {
public:
    TSurface();
    ~TSurface();
    TSurface(const TSurface&) = delete;
    TSurface& operator=(const TSurface&) = delete;

    // The widget it lies on, once it is made.
    void Attach(QWidget& widget) { widget_ = &widget; }

    // The controls on it, in paint order (later ones over earlier).
    const std::vector<TWindowless*>& Items() const { return host_.Items(); }
    void Add(TPointerTarget& control);
    void Remove(TPointerTarget& control);
    // One moved or was resized; one was shown or hidden.
    void Moved() { host_.Moved(); }
    void ShownOrHidden() { host_.ShownOrHidden(); }
    // What `control` shows has changed: its name, and with `state_too` its
    // state (notices.h tells assistive technology).
    void Changed(TPointerTarget& control, bool state_too);
    // `control` takes no more input (hidden or disabled): a press on it
    // ends without a click, and its hover.
    void Forget(TPointerTarget& control);
    // Draws `control` again soon, where it shows.
    void Redraw(const TWindowless& control);
    // Changes whenever a control comes or goes, is shown or hidden, moves or
    // is resized.
    std::uint64_t LayoutVersion() const { return host_.Version(); }

    // The control that shows at `point`, the topmost visible one there; null
    // where none does, and beyond the widget's edges.
    TPointerTarget* At(QPoint point) const;
    // Whether `control` shows at its own middle.
    bool Shows(const TPointerTarget& control) const;

    // An event that came to the widget, offered before the widget sees it;
    // true when it was the surface's.
    bool Before(QEvent& event);
    // The same event once the widget has handled it: the controls are
    // painted over the widget, and their input ends when it is disabled or
    // hidden.
    void After(QEvent& event);
    // How many controls the last paint drew.
    int LastPaintCount() const { return last_paint_count_; }

    // Asks for a click on `control` in the player's name: it comes through
    // the message loop as the player's input comes (it waits while input is
    // held, and a box keeps it away), and reaches the control, if it is
    // still here, when the control and the surface take input and the
    // control shows.
    void RequestClick(TPointerTarget& control, TMouseButton button);

    // The grid of the controls that show.
    const TGrid& Grid() const;

    // The board's keyboard (see above).
    bool Keyboard() const { return keyboard_; }
    void SetKeyboard(bool on);
    // The focus control, or null while none shows.
    TPointerTarget* Focus() const { return focus_ != nullptr && Grid().PlaceOf(*focus_) ? focus_ : nullptr; }
    // Takes no click, though its widget is enabled.
    bool Frozen() const { return frozen_; }
    void SetFrozen(bool frozen);
    // What answers the keys that ask (gkAskRow, gkAskWhole), with the focus
    // control.
    using TAskHandler = std::function<void(TGridKey, TPointerTarget& focus)>;
    void SetAskHandler(TAskHandler handler) { ask_ = std::move(handler); }

private:
    // Moves the focus control to one on the grid.
    void SetFocus(TPointerTarget* control);
    // The first control in reading order, if any shows.
    TPointerTarget* First() const
    {
        return Grid().Cells().empty() ? nullptr : static_cast<TPointerTarget*>(Grid().Cells().front());
    }

    // Whether a click may reach its controls now.
    bool TakesClicks() const;
    bool Mouse(QMouseEvent& event);
    bool Key(QKeyEvent& event);
    void Paint(const QPaintEvent& event);
    void RunRequestedClick(const QEvent& event);
    void ClickAtMiddle(TPointerTarget& control, TMouseButton button);
    TPointerTarget* Taking(QPoint point) const;
    void SetHover(TPointerTarget* control);
    void ReleaseCapture();
    void TellFocus();

    QWidget* widget_ = nullptr;
    TGraphicHost host_;
    TPointerTarget* capture_ = nullptr;  // the left button went down on it
    TPointerTarget* hover_ = nullptr;    // the pointer is over it
    TPointerTarget* focus_ = nullptr;    // the keys' control, if it still shows
    std::unique_ptr<PressWatch> watch_;  // made with the first press
    bool routed_ = false;                // the release router knows the widget
    bool keyboard_ = false;
    bool frozen_ = false;
    TAskHandler ask_;
    TClickChanges changes_;  // what the last click changed, while the keyboard is on
    int last_paint_count_ = 0;
    mutable TGrid grid_;
    mutable bool grid_made_ = false;
    mutable std::uint64_t grid_version_ = 0;  // the layout it was made for
    mutable QSize grid_size_;                 // and the widget's size
};

}  // namespace vcl
