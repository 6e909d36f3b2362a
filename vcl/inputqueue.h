// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Holding the player's input back. While an InputQueue lives, the mouse and
// key input that the window system sends to the program's windows waits in
// it, and everything else (paints, moves, timers) goes on; GiveBack hands
// the input back to the message loop in its order.

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace vcl {

// Whether an event is the player's own mouse or key input, or an action that
// assistive technology asked for in the player's name.
bool IsUserInput(QEvent::Type type);

// The type of the events that carry an assistive technology's action to a
// control: they wait with the mouse and the keys while input is held, and
// a modal box keeps them from the other windows as it keeps the mouse.
QEvent::Type AssistiveActionType();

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

}  // namespace vcl
