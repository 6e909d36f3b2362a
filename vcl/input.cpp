// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/input.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include <utility>

namespace vcl {

QEvent::Type AssistiveActionType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool IsUserInput(QEvent::Type type)
{
    if (type == AssistiveActionType())
        return true;
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

TGridKey GridKeyOf(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ShiftModifier && event.key() == Qt::Key_F10)
        return TGridKey::gkRightClick;
    if (modifiers != Qt::NoModifier)
        return TGridKey::gkNone;
    switch (event.key()) {
    case Qt::Key_Left:
        return TGridKey::gkLeft;
    case Qt::Key_Right:
        return TGridKey::gkRight;
    case Qt::Key_Up:
        return TGridKey::gkUp;
    case Qt::Key_Down:
        return TGridKey::gkDown;
    case Qt::Key_Space:
        return TGridKey::gkLeftClick;
    case Qt::Key_M:
    case Qt::Key_Menu:
        return TGridKey::gkRightClick;
    default:
        return TGridKey::gkNone;
    }
}

String GridClickKeyName(TMouseButton button)
{
    return button == TMouseButton::mbLeft ? QStringLiteral("space") : QStringLiteral("m");
}

namespace {

TShiftState ShiftOf(const QMouseEvent& event)
{
    unsigned flags = 0;
    const Qt::KeyboardModifiers keys = event.modifiers();
    if (keys & Qt::ShiftModifier)
        flags |= TShiftState::ssShift;
    if (keys & Qt::AltModifier)
        flags |= TShiftState::ssAlt;
    if (keys & Qt::ControlModifier)
        flags |= TShiftState::ssCtrl;
    const Qt::MouseButtons buttons = event.buttons();
    if (buttons & Qt::LeftButton)
        flags |= TShiftState::ssLeft;
    if (buttons & Qt::RightButton)
        flags |= TShiftState::ssRight;
    if (buttons & Qt::MiddleButton)
        flags |= TShiftState::ssMiddle;
    return TShiftState(flags);
}

// Qt gives a release to the widget the button went down on. Only the left
// button holds the mouse so: a right or middle release goes on to the
// surface whose windowless control it is let go over.
class ReleaseRouter : public QObject {
public:
    static void Install()
    {
        static QPointer<ReleaseRouter> router;
        if (router.isNull() && QCoreApplication::instance() != nullptr) {
            router = new ReleaseRouter(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(router);
        }
    }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease || !receiver->isWidgetType())
            return false;
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() != Qt::RightButton && release->button() != Qt::MiddleButton)
            return false;
        auto* from = static_cast<QWidget*>(receiver);
        QWidget* window = from->window();
        // Where it was let go in the window: its position on the screen may
        // be out of date, if the window has moved since (held input is given
        // back after the mine sweep's shake).
        const QPoint in_window = from->mapTo(window, release->position().toPoint());
        QWidget* target = window->childAt(in_window);
        if (target == nullptr)
            target = window;
        if (target == from)
            return false;
        auto* surface = dynamic_cast<TPointerSurface*>(target);
        const QPoint local = target->mapFrom(window, in_window);
        if (surface == nullptr || surface->TargetAt(local) == nullptr)
            return false;
        if (target->isEnabled()) {
            QMouseEvent moved(QEvent::MouseButtonRelease, QPointF(local), release->scenePosition(),
                              release->globalPosition(), release->button(), release->buttons(), release->modifiers());
            QCoreApplication::sendEvent(target, &moved);
        }
        return true;
    }

private:
    using QObject::QObject;
};

// A click that assistive technology asked for, on its way to a windowless
// control through its surface.
class RequestedClick : public QEvent {
public:
    RequestedClick(const TPointerTarget& target, std::uint64_t key, TMouseButton button)
        : QEvent(AssistiveActionType()), target_(&target), key_(key), button_(button)
    {
    }
    QEvent* clone() const override { return new RequestedClick(*this); }

    const TPointerTarget* target_;
    std::uint64_t key_;
    TMouseButton button_;
};

}  // namespace

// --- The pointer on a surface ------------------------------------------------

TPointerRoute::TPointerRoute(TPointerSurface& surface) : surface_(surface)
{
    ReleaseRouter::Install();
}

TPointerRoute::~TPointerRoute() = default;

TPointerTarget* TPointerRoute::Taking(QPoint at) const
{
    TPointerTarget* target = surface_.TargetAt(at);
    return target != nullptr && target->TakesPointer() ? target : nullptr;
}

void TPointerRoute::SetHover(TPointerTarget* target)
{
    if (target == hover_)
        return;
    TPointerTarget* left = hover_;
    hover_ = target;
    if (left != nullptr)
        left->MouseLeave();
    if (target != nullptr)
        target->MouseEnter();
}

// The captured control lets go without a click.
void TPointerRoute::ReleaseCapture()
{
    if (watch_)
        watch_->Stop();
    if (TPointerTarget* captured = capture_) {
        capture_ = nullptr;
        captured->CancelMode();
    }
}

void TPointerRoute::Stop()
{
    ReleaseCapture();
    SetHover(nullptr);
}

void TPointerRoute::Forget(TPointerTarget& target)
{
    if (capture_ == &target)
        ReleaseCapture();
    if (hover_ == &target) {
        hover_ = nullptr;
        target.MouseLeave();
    }
}

void TPointerRoute::Leave()
{
    if (capture_ == nullptr)
        SetHover(nullptr);
}

bool TPointerRoute::Mouse(QMouseEvent& event)
{
    const QPoint pos = event.position().toPoint();
    const TShiftState shift = ShiftOf(event);
    const auto local = [&pos](const TPointerTarget& t) { return pos - t.PointerRect().topLeft(); };

    // A disabled surface (a frozen board) takes no press and no release; its
    // controls still follow the pointer by their own Enabled.
    if (!surface_.Widget().isEnabled()) {
        if (event.type() == QEvent::MouseMove && capture_ == nullptr)
            SetHover(Taking(pos));
        return false;
    }

    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A double click counts as a second press. Presses of the other
        // buttons run nothing.
        if (capture_ != nullptr)
            return true;
        TPointerTarget* target = Taking(pos);
        if (target == nullptr)
            return false;
        if (event.button() != Qt::LeftButton)
            return true;
        capture_ = target;
        if (!watch_)
            watch_ = std::make_unique<PressWatch>(surface_.Widget(), [this] { ReleaseCapture(); });
        watch_->Start();
        SetHover(target);
        const QPoint at = local(*target);
        target->MouseDown(TMouseButton::mbLeft, shift, at.x(), at.y());
        event.accept();
        return true;
    }
    case QEvent::MouseMove:
        if (capture_ != nullptr) {
            // The held control is under the pointer only while it is over
            // it; no other control hears of the pointer until the release.
            SetHover(capture_->PointerRect().contains(pos) ? capture_ : nullptr);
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
            TPointerTarget* target = capture_;
            capture_ = nullptr;
            watch_->Stop();
            const QPoint at = local(*target);
            target->MouseUp(TMouseButton::mbLeft, shift, at.x(), at.y());
            // The pointer may have come over another control on the way.
            const QWidget& widget = surface_.Widget();
            if (widget.isEnabled() && widget.isVisible())
                SetHover(Taking(pos));
            return true;
        }
        if (event.button() != Qt::RightButton && event.button() != Qt::MiddleButton)
            return false;
        TPointerTarget* target = Taking(pos);
        if (target == nullptr)
            return false;
        const QPoint at = local(*target);
        target->MouseUp(event.button() == Qt::RightButton ? TMouseButton::mbRight : TMouseButton::mbMiddle, shift,
                        at.x(), at.y());
        return true;
    }
    default:
        return false;
    }
}

void TPointerRoute::RequestClick(TPointerTarget& target, std::uint64_t key, TMouseButton button)
{
    QCoreApplication::postEvent(&surface_.Widget(), new RequestedClick(target, key, button));
}

TPointerRoute::Requested TPointerRoute::RequestOf(const QEvent& event)
{
    const auto& click = static_cast<const RequestedClick&>(event);
    return {click.target_, click.key_};
}

// It reaches its control as the mouse would: not while the control or the
// surface is hidden or disabled, nor where its middle, where the mouse would
// let go, lies beyond the surface's edges, as a part there is neither seen
// nor clicked.
void TPointerRoute::RunRequestedClick(const QEvent& event, TPointerTarget& target)
{
    ClickAtMiddle(target, static_cast<const RequestedClick&>(event).button_);
}

void TPointerRoute::ClickAtMiddle(TPointerTarget& target, TMouseButton button)
{
    const QWidget& widget = surface_.Widget();
    if (!target.TakesPointer() || !widget.isVisible() || !widget.isEnabled() ||
        !widget.rect().contains(target.PointerRect().center()))
        return;
    target.AssistiveClick(button);
}

// --- A press whose release may not come --------------------------------------

PressWatch::PressWatch(QWidget& control, std::function<void()> lost) : control_(control), lost_(std::move(lost)) {}

PressWatch::~PressWatch()
{
    Stop();
}

void PressWatch::Start()
{
    if (watching_ || QCoreApplication::instance() == nullptr)
        return;
    QCoreApplication::instance()->installEventFilter(this);
    watching_ = true;
}

void PressWatch::Stop()
{
    if (!watching_)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    watching_ = false;
}

bool PressWatch::CanBeReleased() const
{
    const QWidget* top = control_.window();
    if (!control_.isVisible() || !top->isVisible() || top->isMinimized())
        return false;
    if (const QWindow* native = top->windowHandle(); native != nullptr && !native->isExposed())
        return false;
    return QApplication::activePopupWidget() == nullptr;
}

bool PressWatch::EndsThePress(QObject* receiver, QEvent* event) const
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        // The left button's release went to another widget: a popup had the
        // pointer. (On its way to the control it first passes the native
        // window, which is no widget.)
        return receiver != &control_ && receiver->isWidgetType() &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    case QEvent::Show:
        // A popup takes the pointer as it opens.
        return receiver->isWidgetType() && static_cast<QWidget*>(receiver)->windowType() == Qt::Popup;
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
        return (receiver == &control_ || receiver == control_.window() ||
                receiver == control_.window()->windowHandle()) &&
               !CanBeReleased();
    default:
        return false;
    }
}

bool PressWatch::eventFilter(QObject* receiver, QEvent* event)
{
    if (watching_ && EndsThePress(receiver, event)) {
        Stop();
        // A copy: the call may end the watch's owner.
        const std::function<void()> lost = lost_;
        if (lost)
            lost();
    }
    return false;
}

// --- Input held back ----------------------------------------------------------

InputQueue::InputQueue()
{
    QCoreApplication::instance()->installEventFilter(this);
}

InputQueue::~InputQueue()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool InputQueue::eventFilter(QObject* receiver, QEvent* event)
{
    if (!IsUserInput(event->type()) || !(receiver->isWindowType() || receiver->isWidgetType()))
        return false;
    held_.push_back({QPointer<QObject>(receiver), Remake(*event)});
    return true;
}

void InputQueue::GiveBack()
{
    for (Held& held : held_) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [held = std::move(held)] {
                if (held.receiver) {
                    const std::unique_ptr<QEvent> event = held.remake();
                    QCoreApplication::sendEvent(held.receiver, event.get());
                }
            },
            Qt::QueuedConnection);
    }
    held_.clear();
}

// What makes the event again. A mouse or wheel event of Qt shares its
// point with the pointing device, which changes it with every later
// event of the device: a kept copy would lose its position. So only the
// values are kept.
InputQueue::Maker InputQueue::Remake(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick: {
        const auto& m = static_cast<const QMouseEvent&>(event);
        return [type = m.type(), local = m.position(), scene = m.scenePosition(), global = m.globalPosition(),
                button = m.button(), buttons = m.buttons(), modifiers = m.modifiers(),
                device = m.pointingDevice(), time = m.timestamp()] {
            auto made = std::make_unique<QMouseEvent>(type, local, scene, global, button, buttons, modifiers, device);
            made->setTimestamp(time);
            return std::unique_ptr<QEvent>(std::move(made));
        };
    }
    case QEvent::Wheel: {
        const auto& w = static_cast<const QWheelEvent&>(event);
        return [local = w.position(), global = w.globalPosition(), pixels = w.pixelDelta(), angle = w.angleDelta(),
                buttons = w.buttons(), modifiers = w.modifiers(), phase = w.phase(), inverted = w.inverted(),
                source = w.source(), device = w.pointingDevice()] {
            return std::unique_ptr<QEvent>(std::make_unique<QWheelEvent>(local, global, pixels, angle, buttons,
                                                                        modifiers, phase, inverted, source, device));
        };
    }
    default: {
        std::shared_ptr<const QEvent> kept(event.clone());
        return [kept] { return std::unique_ptr<QEvent>(kept->clone()); };
    }
    }
}

// --- A box's modality -----------------------------------------------------------

ModalInput::ModalInput(QDialog& box) : box_(box)
{
    QCoreApplication::instance()->installEventFilter(this);
}

ModalInput::~ModalInput()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool ModalInput::eventFilter(QObject* receiver, QEvent* event)
{
    const bool other_window =
        receiver != &box_ && receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow();
    if (event->type() == QEvent::Close && other_window) {
        box_.done(QDialog::Accepted);
        return false;
    }
    // The window system gave another window the keyboard (a click on the
    // owner, say): the box takes it back, once that activation is over.
    if (event->type() == QEvent::WindowActivate && other_window) {
        QMetaObject::invokeMethod(
            &box_,
            [box = &box_] {
                if (box->isVisible() && !box->isActiveWindow()) {
                    box->raise();
                    box->activateWindow();
                }
            },
            Qt::QueuedConnection);
        return false;
    }
    if (!IsUserInput(event->type()))
        return false;
    if (receiver->isWidgetType())
        return static_cast<QWidget*>(receiver)->window() != &box_;
    if (receiver->isWindowType())
        return receiver != box_.windowHandle();
    return false;
}

}  // namespace vcl
