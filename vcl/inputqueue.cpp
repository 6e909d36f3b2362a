// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/inputqueue.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <utility>

namespace vcl {

// Holds input back with an event filter on the application object, then replays it through the
// message loop. The filter keeps each held event as its receiver plus a closure from Remake that
// can build the event again. GiveBack moves these pairs, in order of arrival, into queued calls
// that no longer depend on the queue. Those calls send through the same application filters, so
// the queue must be destroyed before they run, or the input is held again.
QEvent::Type AssistiveActionType()
{
    // Each registerEventType call hands out a new number; the static keeps one for the whole run.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool IsUserInput(QEvent::Type type)
{
    // Registered at run time, so it can't be a case label below.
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
    // Input held at the window never reaches the widget inside it; replaying it to the window lets
    // Qt find the widget then.
    if (!IsUserInput(event->type()) || !(receiver->isWindowType() || receiver->isWidgetType()))
        return false;
    held_.push_back({QPointer<QObject>(receiver), Remake(*event)});
    return true;
}

void InputQueue::GiveBack()
{
    for (Held& held : held_) {
        // The context is the application, not the receiver, so a receiver destroyed meanwhile just
        // leaves a null QPointer and its event is skipped.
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
            // The constructor takes no timestamp, so the original time is set afterwards.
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
        // Key events and assistive actions come here. std::function needs a copyable closure,
        // hence shared_ptr. An event subclass must override clone(), or its own data is lost.
        std::shared_ptr<const QEvent> kept(event.clone());
        return [kept] { return std::unique_ptr<QEvent>(kept->clone()); };
    }
    }
}

}  // namespace vcl
