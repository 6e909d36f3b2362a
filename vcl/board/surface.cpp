// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/board/surface.h"

#include "vcl/board/input.h"
#include "vcl/board/notices.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace vcl {

namespace {

// A click that assistive technology asked for, on its way through the
// message loop to the control of that serial number.
class RequestedClick : public QEvent {
public:
    RequestedClick(std::uint64_t serial, TMouseButton button)
        : QEvent(AssistiveActionType()), serial(serial), button(button)
    {
    }
    QEvent* clone() const override { return new RequestedClick(*this); }

    const std::uint64_t serial;
    const TMouseButton button;
};

}  // namespace

TSurface::TSurface() = default;

TSurface::~TSurface()
{
    if (routed_)
        StopRoutingReleasesTo(*widget_);
}

// --- The controls ---------------------------------------------------------------

void TSurface::Add(TPointerTarget& control)
{
    host_.Add(control);
    if (!routed_) {
        // Not while frozen: its widget, enabled, would be handed the release
        // that it passes on to its parent, round and round.
        RouteReleasesTo(*widget_, [this](QPoint point) { return !frozen_ && Taking(point) != nullptr; });
        routed_ = true;
    }
    if (!widget_->hasMouseTracking())
        widget_->setMouseTracking(true);  // for the hover of flat buttons
}

void TSurface::Remove(TPointerTarget& control)
{
    Forget(control);
    if (focus_ == &control)
        focus_ = nullptr;
    changes_.Forget(control);
    Redraw(control);
    host_.Remove(control);
}

void TSurface::Forget(TPointerTarget& control)
{
    if (capture_ == &control)
        ReleaseCapture();
    if (hover_ == &control) {
        hover_ = nullptr;
        control.MouseLeave();
    }
}

void TSurface::Changed(TPointerTarget& control, bool state_too)
{
    if (keyboard_)
        changes_.Changed(control);
    NotifyWindowlessChange(control, state_too);
}

TPointerTarget* TSurface::At(QPoint point) const
{
    // Only pointer targets are ever put on the host.
    return static_cast<TPointerTarget*>(host_.ItemAt(point, widget_->size()));
}

bool TSurface::Shows(const TPointerTarget& control) const
{
    return At(control.Rect().center()) == &control;
}

void TSurface::Redraw(const TWindowless& control)
{
    if (control.IsVisible() && widget_->isVisible())
        widget_->update(control.Rect() & widget_->rect());
}

// --- The widget's events ----------------------------------------------------------

bool TSurface::Before(QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return !host_.Items().empty() && Mouse(static_cast<QMouseEvent&>(event));
    case QEvent::Leave:
        if (capture_ == nullptr)
            SetHover(nullptr);
        return false;
    case QEvent::KeyPress:
        return keyboard_ && Key(static_cast<QKeyEvent&>(event));
    default:
        if (event.type() != AssistiveActionType())
            return false;
        RunRequestedClick(event);
        return true;
    }
}

void TSurface::After(QEvent& event)
{
    switch (event.type()) {
    case QEvent::Paint:
        Paint(static_cast<const QPaintEvent&>(event));
        break;
    case QEvent::EnabledChange:
        if (!widget_->isEnabled())
            ReleaseCapture();
        break;
    case QEvent::Hide:
        ReleaseCapture();
        SetHover(nullptr);
        // Hidden by the program, not by the window's being minimised: shown
        // again, it starts from the first control.
        if (!event.spontaneous())
            focus_ = nullptr;
        break;
    case QEvent::Show:
        if (!event.spontaneous() && keyboard_ && widget_->hasFocus()) {
            focus_ = First();
            if (focus_ != nullptr)
                Redraw(*focus_);
            // After the handler that showed it has said what it says.
            QMetaObject::invokeMethod(widget_, [this] { TellFocus(); }, Qt::QueuedConnection);
        }
        break;
    case QEvent::FocusIn:
        if (!keyboard_)
            break;
        if (Focus() == nullptr)
            focus_ = First();
        if (focus_ != nullptr)
            Redraw(*focus_);
        // Qt tells of the widget's own focus after this: the control's
        // comes next.
        QMetaObject::invokeMethod(widget_, [this] { TellFocus(); }, Qt::QueuedConnection);
        break;
    case QEvent::FocusOut:
        if (TPointerTarget* focus = keyboard_ ? Focus() : nullptr)
            Redraw(*focus);
        break;
    default:
        break;
    }
}

void TSurface::Paint(const QPaintEvent& event)
{
    last_paint_count_ = 0;
    if (host_.Items().empty())
        return;
    QPainter painter(widget_);
    last_paint_count_ = host_.Paint(painter, event.region(), widget_->size());
    // The focus mark: a dotted square inside the focus control.
    if (keyboard_ && widget_->hasFocus()) {
        if (const TPointerTarget* focus = Focus()) {
            painter.setClipRegion(event.region());
            painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            // A pen of one pixel draws a rectangle one pixel wider and taller.
            painter.drawRect(focus->Rect().adjusted(3, 3, -5, -5));
        }
    }
}

// --- The pointer ------------------------------------------------------------------

TPointerTarget* TSurface::Taking(QPoint point) const
{
    TPointerTarget* control = At(point);
    return control != nullptr && control->TakesPointer() ? control : nullptr;
}

void TSurface::SetHover(TPointerTarget* control)
{
    if (control == hover_)
        return;
    TPointerTarget* left = hover_;
    hover_ = control;
    if (left != nullptr)
        left->MouseLeave();
    if (control != nullptr)
        control->MouseEnter();
}

// The held control lets go without a click.
void TSurface::ReleaseCapture()
{
    if (watch_)
        watch_->Stop();
    if (TPointerTarget* captured = std::exchange(capture_, nullptr))
        captured->CancelMode();
}

bool TSurface::Mouse(QMouseEvent& event)
{
    const QPoint pos = event.position().toPoint();
    const TShiftState shift = ShiftStateOf(event);
    const auto local = [&pos](const TPointerTarget& control) { return pos - control.Rect().topLeft(); };

    if (!TakesClicks()) {
        if (event.type() == QEvent::MouseMove && capture_ == nullptr)
            SetHover(Taking(pos));
        return false;
    }

    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (capture_ != nullptr)
            return true;
        TPointerTarget* control = Taking(pos);
        if (control == nullptr)
            return false;
        if (event.button() != Qt::LeftButton)
            return true;
        capture_ = control;
        if (!watch_)
            watch_ = std::make_unique<PressWatch>(*widget_, [this] { ReleaseCapture(); });
        watch_->Start();
        SetHover(control);
        const QPoint at = local(*control);
        control->MouseDown(TMouseButton::mbLeft, shift, at.x(), at.y());
        event.accept();
        return true;
    }
    case QEvent::MouseMove:
        if (capture_ != nullptr) {
            // The held control is under the pointer only while it is over it.
            SetHover(capture_->Rect().contains(pos) ? capture_ : nullptr);
            const QPoint at = local(*capture_);
            capture_->MouseMove(shift, at.x(), at.y());
            return true;
        }
        SetHover(Taking(pos));
        return false;
    case QEvent::MouseButtonRelease: {
        if (event.button() == Qt::LeftButton) {
            if (capture_ == nullptr)
                return false;
            // The handlers may hide or destroy it: it is let go first.
            TPointerTarget* control = std::exchange(capture_, nullptr);
            watch_->Stop();
            const QPoint at = local(*control);
            {
                const TClickChanges::Scope click(changes_);
                control->MouseUp(TMouseButton::mbLeft, shift, at.x(), at.y(), At(pos) == control);
            }
            // The pointer may have come over another control on the way.
            if (TakesClicks() && widget_->isVisible())
                SetHover(Taking(pos));
            return true;
        }
        if (event.button() != Qt::RightButton && event.button() != Qt::MiddleButton)
            return false;
        TPointerTarget* control = Taking(pos);
        if (control == nullptr)
            return false;
        const QPoint at = local(*control);
        const TClickChanges::Scope click(changes_);
        control->MouseUp(event.button() == Qt::RightButton ? TMouseButton::mbRight : TMouseButton::mbMiddle, shift,
                         at.x(), at.y(), true);
        return true;
    }
    default:
        return false;
    }
}

// --- Clicks asked for ---------------------------------------------------------------

void TSurface::RequestClick(TPointerTarget& control, TMouseButton button)
{
    QCoreApplication::postEvent(widget_, new RequestedClick(control.Serial(), button));
}

// Only the control it was asked for: not once it is gone, even if another
// now has its address.
void TSurface::RunRequestedClick(const QEvent& event)
{
    const auto& click = static_cast<const RequestedClick&>(event);
    if (TWindowless* control = host_.Find(click.serial))
        ClickAtMiddle(*static_cast<TPointerTarget*>(control), click.button);
}

// As the mouse would click it: not while it or the surface is hidden or
// disabled, nor where it does not show at its middle, where the mouse would
// let go.
void TSurface::ClickAtMiddle(TPointerTarget& control, TMouseButton button)
{
    if (control.TakesPointer() && widget_->isVisible() && TakesClicks() && Shows(control)) {
        const TClickChanges::Scope click(changes_);
        control.AssistiveClick(button);
    }
}

// --- The grid -----------------------------------------------------------------------

// Made again only when the controls or the widget's size have changed.
const TGrid& TSurface::Grid() const
{
    if (!grid_made_ || grid_version_ != host_.Version() || grid_size_ != widget_->size()) {
        std::vector<TWindowless*> shown;
        for (TWindowless* item : host_.Items())
            if (Shows(*static_cast<TPointerTarget*>(item)))
                shown.push_back(item);
        grid_.Build(shown);
        grid_made_ = true;
        grid_version_ = host_.Version();
        grid_size_ = widget_->size();
    }
    return grid_;
}

// --- The board's keyboard -------------------------------------------------------------

void TSurface::SetKeyboard(bool on)
{
    if (on == keyboard_)
        return;
    keyboard_ = on;
    widget_->setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
    if (TPointerTarget* focus = Focus())
        Redraw(*focus);
}

bool TSurface::TakesClicks() const
{
    return widget_->isEnabled() && !frozen_;
}

void TSurface::SetFrozen(bool frozen)
{
    frozen_ = frozen;
    if (frozen)
        ReleaseCapture();
}

void TSurface::SetFocus(TPointerTarget* control)
{
    TPointerTarget* before = Focus();
    if (control == before)
        return;
    if (before != nullptr)
        Redraw(*before);
    focus_ = control;
    if (control != nullptr)
        Redraw(*control);
    TellFocus();
}

// Assistive technology hears of the focus control as the focused cell.
void TSurface::TellFocus()
{
    if (keyboard_ && widget_->hasFocus())
        if (TPointerTarget* focus = Focus())
            NotifyWindowlessFocus(*focus);
}

bool TSurface::Key(QKeyEvent& event)
{
    const TGridKey key = GridKeyOf(event);
    if (key == TGridKey::gkNone || !widget_->isEnabled())
        return false;
    TPointerTarget* focus = Focus();
    // The focus control has gone while the widget kept the focus: a key
    // starts again from the first control.
    if (focus == nullptr) {
        SetFocus(First());
        return true;
    }
    switch (key) {
    case TGridKey::gkLeft:
    case TGridKey::gkRight:
    case TGridKey::gkUp:
    case TGridKey::gkDown:
    case TGridKey::gkHome:
    case TGridKey::gkEnd:
    case TGridKey::gkPageUp:
    case TGridKey::gkPageDown: {
        const TGridStep step = GridStepOf(key);
        if (TWindowless* next = Grid().Step(*focus, step.rows, step.columns, step.far))
            SetFocus(static_cast<TPointerTarget*>(next));
        break;
    }
    case TGridKey::gkFirst:
    case TGridKey::gkLast: {
        // Only pointer targets are ever put on the host; the focus shows.
        const std::vector<TWindowless*>& cells = Grid().Cells();
        SetFocus(static_cast<TPointerTarget*>(key == TGridKey::gkFirst ? cells.front() : cells.back()));
        break;
    }
    case TGridKey::gkLeftClick:
    case TGridKey::gkRightClick:
        ClickAtMiddle(*focus, key == TGridKey::gkLeftClick ? TMouseButton::mbLeft : TMouseButton::mbRight);
        break;
    case TGridKey::gkNextChanged:
    case TGridKey::gkPriorChanged:
        // Only pointer targets are ever put on the host.
        if (TWindowless* next = changes_.Step(Grid(), *focus, key == TGridKey::gkNextChanged ? 1 : -1))
            SetFocus(static_cast<TPointerTarget*>(next));
        break;
    case TGridKey::gkAskRow:
    case TGridKey::gkAskWhole:
        if (ask_) {
            // A copy: the answer may end the handler's owner.
            const TAskHandler ask = ask_;
            ask(key, *focus);
        }
        break;
    case TGridKey::gkNone:
        break;
    }
    return true;
}

}  // namespace vcl
