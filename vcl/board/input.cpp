// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/board/input.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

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

TShiftState ShiftStateOf(const QMouseEvent& event)
{
    unsigned flags = 0;
    for (const auto& [key, flag] : {std::pair(Qt::ShiftModifier, TShiftState::ssShift),
                                    std::pair(Qt::AltModifier, TShiftState::ssAlt),
                                    std::pair(Qt::ControlModifier, TShiftState::ssCtrl)})
        flags |= (event.modifiers() & key) ? flag : 0U;
    for (const auto& [button, flag] : {std::pair(Qt::LeftButton, TShiftState::ssLeft),
                                       std::pair(Qt::RightButton, TShiftState::ssRight),
                                       std::pair(Qt::MiddleButton, TShiftState::ssMiddle)})
        flags |= (event.buttons() & button) ? flag : 0U;
    return TShiftState(flags);
}

TGridKey GridKeyOf(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ShiftModifier && event.key() == Qt::Key_F10)
        return TGridKey::gkRightClick;
    if (modifiers == Qt::ShiftModifier && event.key() == Qt::Key_F)
        return TGridKey::gkPriorChanged;
    if (modifiers == Qt::ControlModifier && (event.key() == Qt::Key_Home || event.key() == Qt::Key_End))
        return event.key() == Qt::Key_Home ? TGridKey::gkFirst : TGridKey::gkLast;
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
    case Qt::Key_Home:
        return TGridKey::gkHome;
    case Qt::Key_End:
        return TGridKey::gkEnd;
    case Qt::Key_PageUp:
        return TGridKey::gkPageUp;
    case Qt::Key_PageDown:
        return TGridKey::gkPageDown;
    case Qt::Key_Space:
        return TGridKey::gkLeftClick;
    case Qt::Key_M:
    case Qt::Key_Menu:
        return TGridKey::gkRightClick;
    case Qt::Key_F:
        return TGridKey::gkNextChanged;
    case Qt::Key_S:
        return TGridKey::gkAskRow;
    case Qt::Key_I:
        return TGridKey::gkAskWhole;
    default:
        return TGridKey::gkNone;
    }
}

TGridStep GridStepOf(TGridKey key)
{
    switch (key) {
    case TGridKey::gkLeft:
        return {0, -1};
    case TGridKey::gkRight:
        return {0, 1};
    case TGridKey::gkUp:
        return {-1, 0};
    case TGridKey::gkDown:
        return {1, 0};
    case TGridKey::gkHome:
        return {0, -1, true};
    case TGridKey::gkEnd:
        return {0, 1, true};
    case TGridKey::gkPageUp:
        return {-1, 0, true};
    case TGridKey::gkPageDown:
        return {1, 0, true};
    default:
        return {};
    }
}

String GridClickKeyName(TMouseButton button)
{
    return button == TMouseButton::mbLeft ? QStringLiteral("space") : QStringLiteral("m");
}

namespace {

// Qt gives a release to the widget the button went down on. Only the left
// button holds the mouse so: a right or middle release goes on to the
// widget whose windowless control it is let go over.
class ReleaseRouter : public QObject {
public:
    // The one router, made with the first widget it routes to; null once
    // the application object has gone with it.
    static QPointer<ReleaseRouter>& Instance()
    {
        static QPointer<ReleaseRouter> router;
        return router;
    }

    std::unordered_map<const QWidget*, std::function<bool(QPoint)>> takers;

protected:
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
        const auto taker = takers.find(target);
        const QPoint local = target->mapFrom(window, in_window);
        if (taker == takers.end() || !taker->second(local))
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

}  // namespace

void RouteReleasesTo(QWidget& widget, std::function<bool(QPoint)> takes)
{
    QPointer<ReleaseRouter>& router = ReleaseRouter::Instance();
    if (router.isNull() && QCoreApplication::instance() != nullptr) {
        router = new ReleaseRouter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(router);
    }
    if (!router.isNull())
        router->takers[&widget] = std::move(takes);
}

void StopRoutingReleasesTo(QWidget& widget)
{
    if (QPointer<ReleaseRouter>& router = ReleaseRouter::Instance(); !router.isNull())
        router->takers.erase(&widget);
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

namespace {

// While it lives, the player's input waits in it.
class InputQueue : public QObject {
public:
    InputQueue() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputQueue() override
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

    // Each event goes back to the message loop in its turn; what is not
    // given back by the end is dropped.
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

int holds = 0;
std::unique_ptr<InputQueue> queue;

}  // namespace

void HoldInput()
{
    if (holds++ == 0)
        queue = std::make_unique<InputQueue>();
}

void ReleaseInput()
{
    if (holds == 0 || --holds > 0)
        return;
    queue->GiveBack();
    queue.reset();
}

bool InputHeld()
{
    return holds > 0;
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
