// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/controls/form.h"

#include "vcl/base/graphics.h"
#include "vcl/base/guard.h"
#include "vcl/base/native.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <iterator>
#include <utility>

namespace vcl {

TForm::TForm(TComponent* owner) : TWidgetControl<QWidget>(owner)
{
    // The form paints every pixel of its client area in its own colour, so
    // the window system's background is not painted under it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetBorderIcons(border_icons_);
}

TForm::~TForm() = default;

namespace {

// Answers that may still be on their way: the shake alternates between two
// positions, so a handful is plenty.
constexpr std::size_t kAskedKept = 8;

// How long a grown window waits for the window system to show its new
// area before it is painted anyway (a window manager that refused the size
// shows none).
constexpr int kHoldLimitMs = 250;

// When a shown window that has never been mapped is asked again: a window
// manager that starts as the window is shown may take its request to map
// and drop it, and the window would stay unseen for good.
constexpr int kMapChecksMs[] = {500, 1000, 2000, 4000, 8000};

}  // namespace

void TForm::SetLeft(int left)
{
    MoveTo(left, top_);
}

void TForm::SetTop(int top)
{
    MoveTo(left_, top);
}

void TForm::MoveTo(int left, int top)
{
    left_ = left;
    top_ = top;
    const QPoint where(left, top);
    if (std::find(asked_.begin(), asked_.end(), where) == asked_.end()) {
        if (asked_.size() == kAskedKept)
            asked_.erase(asked_.begin());
        asked_.push_back(where);
    }
    if (fit_waiting_)
        place_waiting_ = true;  // the fit's request names the place too
    else if (windowHandle() != nullptr && isVisible())
        AskForPlace(size());
    else
        move(where);
}

// Every request to a shown window names the place of its client area, never
// the frame's: Qt tells the window manager which of the two a request means
// by a hint that it rewrites before each request, and a window manager reads
// that hint when it gets to the request, perhaps after the next rewrite. A
// request read as the other kind puts the window the frame's width and title
// off, and for good.
QRect TForm::ClientPlace(QSize size) const
{
    const QMargins frame = windowHandle()->frameMargins();
    return {QPoint(left_ + frame.left(), top_ + frame.top()), size};
}

void TForm::AskForPlace(QSize size)
{
    QWindow* native = windowHandle();
    const QRect wanted = ClientPlace(size);
    // Qt passes on no request for the geometry it last heard of, asked or
    // reported, although earlier requests may still take the window
    // elsewhere (a shake would lose jumps: e2e.window_manager). Such a
    // request goes to the X server past Qt; elsewhere the place is asked for
    // again at the next report.
    place_unsent_ = wanted == native->geometry() && !AskXServer(*native, wanted);
    native->setGeometry(wanted);
}

void TForm::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Only what the window system reports; the program's own moves are
    // already known.
    if (!event->spontaneous())
        return;
    const QPoint where = pos();
    if (std::find(asked_.begin(), asked_.end(), where) != asked_.end()) {
        // An answer, perhaps to an earlier move.
        if (place_unsent_ && where != QPoint(left_, top_) && windowHandle() != nullptr) {
            if (fit_waiting_)
                place_waiting_ = true;  // asked with the fit, in one request
            else
                AskForPlace(size());
        }
        return;
    }
    asked_.clear();
    place_unsent_ = false;
    left_ = where.x();
    top_ = where.y();
}

void TForm::SetAutoSize(bool auto_size)
{
    auto_size_ = auto_size;
    FitToControls();
}

void TForm::SetBorderIcons(unsigned icons)
{
    border_icons_ = icons;
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (icons & biSystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons & biMinimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if (icons & biMaximize)
        flags |= Qt::WindowMaximizeButtonHint;
    const bool shown = isVisible();
    setWindowFlags(flags);
    if (shown)
        show();
}

void TForm::DoCreate()
{
    if (OnCreate)
        CallHandler([this] { OnCreate(this); });
}

void TForm::SetActiveControl(TControl* control)
{
    if (QWidget* widget = control != nullptr ? control->Handle() : nullptr)
        widget->setFocus(Qt::OtherFocusReason);
}

void TForm::Show()
{
    FitToControls();
    SetVisible(true);
    show();
}

void TForm::showEvent(QShowEvent* event)
{
    TWidgetControl<QWidget>::showEvent(event);
    if (event->spontaneous() || windowHandle() == nullptr)
        return;
    windowHandle()->removeEventFilter(this);
    windowHandle()->installEventFilter(this);
    mapped_ = windowHandle()->isExposed();
    map_checks_ = 0;
    CheckMapped();
}

void TForm::CheckMapped()
{
    if (mapped_ || map_checks_ == static_cast<int>(std::size(kMapChecksMs)))
        return;
    const int after = kMapChecksMs[map_checks_++];
    QTimer::singleShot(after, this, [this] {
        QWindow* native = windowHandle();
        if (mapped_ || native == nullptr || !isVisible() || isMinimized())
            return;
        if (!native->isExposed())
            MapAgain(*native);
        CheckMapped();
    });
}

void TForm::ChildChanged(TControl&)
{
    FitToControls();
}

void TForm::FitToControls(bool at_once)
{
    if (!auto_size_ || fitting_)
        return;
    // The visible controls on the window: those with windows of their own,
    // and the graphic controls that it draws itself.
    std::vector<TControl*> shown;
    for (QObject* object : children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        TControl* control = widget != nullptr && !widget->isWindow() ? ControlOf(widget) : nullptr;
        if (control != nullptr && control->Visible())
            shown.push_back(control);
    }
    for (TGraphicControl* control : GraphicControls())
        if (control->Visible())
            shown.push_back(control);
    QRect used;
    for (const TControl* control : shown)
        used |= control->BoundsRect();
    if (used.isEmpty())
        return;
    if (used.topLeft() != QPoint(0, 0)) {
        const QPoint by = used.topLeft();
        fitting_ = true;  // the moves are part of this fit
        for (TControl* control : shown)
            control->SetBounds(control->Left() - by.x(), control->Top() - by.y(), control->Width(), control->Height());
        fitting_ = false;
    }
    fit_ = used.size();
    // A handler that hides a control and shows another changes the fit
    // twice; the window system hears only of the last, when the handlers
    // end. Each request of a shown window costs the window manager an
    // answer and the X server a new store, and requests in flight with the
    // answers are what once made the window walk.
    if (!at_once && isVisible() && windowHandle() != nullptr && HandlerRunning()) {
        if (!fit_waiting_) {
            fit_waiting_ = true;
            AfterHandlers([form = QPointer<TForm>(this)] {
                if (form != nullptr && form->fit_waiting_)
                    form->SendFit();
            });
        }
        return;
    }
    SendFit();
}

void TForm::SendFit()
{
    fit_waiting_ = false;
    const bool place = std::exchange(place_waiting_, false);
    const QSize wanted = fit_;
    if (std::find(asked_sizes_.begin(), asked_sizes_.end(), wanted) == asked_sizes_.end()) {
        if (asked_sizes_.size() == kAskedKept)
            asked_sizes_.erase(asked_sizes_.begin());
        asked_sizes_.push_back(wanted);
    }
    // The size is fixed first: on a shown window that also asks for the new
    // size, at the place the widget last heard of. Unless that was just the
    // place wanted, the window is then asked for its size and place in one
    // request, which comes last and so holds.
    const QSize before = size();
    const bool resized = before != wanted;
    QWindow* native = isVisible() ? windowHandle() : nullptr;
    const QRect asked_before = native != nullptr ? native->geometry() : QRect();
    // A fixed size also tells the window manager that the frame cannot be
    // dragged to another size.
    if (minimumSize() != wanted || maximumSize() != wanted)
        setFixedSize(wanted);
    if (native != nullptr) {
        if (resized && native->isExposed() && (wanted.width() > before.width() || wanted.height() > before.height()))
            HoldPaintUntilExposed();
        // The native window's geometry is what Qt last asked for or heard
        // of: the fixed size's own request may have asked for just this.
        const bool asked = native->geometry() != asked_before && native->geometry() == ClientPlace(wanted);
        if (asked)
            place_unsent_ = false;
        else if (resized || place_unsent_ || place)
            AskForPlace(wanted);
        return;
    }
    // Without a window manager nothing holds another program to that: a
    // size that the window system reports is replaced here as well.
    if (size() != wanted)
        resize(wanted);
}

void TForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Any size but the fit, the window system's included, is replaced by
    // the fit at once. A size the fit asked for is the window manager's
    // answer, perhaps a late one: asking again would only add requests that
    // race with the answers still to come.
    if (!event->spontaneous())
        return;
    if (std::find(asked_sizes_.begin(), asked_sizes_.end(), size()) != asked_sizes_.end())
        return;
    FitToControls(true);
}

// The grown window's store is painted and sent once the window system has
// shown the new area: sent before, the picture would miss the part the
// window manager is yet to add, and the new area's exposure would send most
// of it again.
void TForm::HoldPaintUntilExposed()
{
    if (holding_)
        return;
    holding_ = true;
    windowHandle()->removeEventFilter(this);
    windowHandle()->installEventFilter(this);
    // The limit belongs to this hold only: an earlier one's must not end it.
    QTimer::singleShot(kHoldLimitMs, this, [this, hold = ++holds_] {
        if (hold == holds_)
            EndHold();
    });
}

void TForm::EndHold()
{
    if (!holding_)
        return;
    holding_ = false;
    // Qt asks for no other paint while the one it asked for is pending.
    if (std::exchange(paint_held_, false))
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

bool TForm::event(QEvent* event)
{
    if (holding_ && event->type() == QEvent::UpdateRequest) {
        paint_held_ = true;
        return true;
    }
    return TWidgetControl<QWidget>::event(event);
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        if (windowHandle()->isExposed())
            mapped_ = true;
        // The exposure paints what waits and sends it with the new area,
        // once.
        if (holding_) {
            holding_ = false;
            paint_held_ = false;
        }
    }
    return TWidgetControl<QWidget>::eventFilter(watched, event);
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier) {
        // Enter is offered to the controls of the window; the default button
        // takes it.
        for (QWidget* widget : findChildren<QWidget*>()) {
            TControl* control = ControlOf(widget);
            if (control != nullptr && control->DialogEnter()) {
                event->accept();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

// A window that has grown gets a new store of pixels, and all of it is
// painted at once. Page by page, the first paint would take a fault for each
// page it writes to; one call for the whole store costs much less.
void TForm::FaultInNewPixels()
{
    QBackingStore* store = backingStore();
    QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image)
        return;
    const auto& pixels = *static_cast<const QImage*>(device);
    if (pixels.isNull() || (pixels.constBits() == faulted_in_ && pixels.sizeInBytes() == faulted_in_size_))
        return;
    faulted_in_ = pixels.constBits();
    faulted_in_size_ = pixels.sizeInBytes();
    FaultIn(faulted_in_, faulted_in_size_);
}

void TForm::paintEvent(QPaintEvent*)
{
    FaultInNewPixels();
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(Color()));
}

}  // namespace vcl
