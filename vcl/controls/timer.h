// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the game. A timer whose ticks are events of the message loop. Turning
// it on when it runs already, or off when it is stopped, changes nothing: a
// running timer keeps its rhythm.

#include "vcl/controls/control.h"

#include <QTimer>

namespace vcl {

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    int Interval() const { return interval_; }
    void SetInterval(int interval);

    TNotifyEvent OnTimer;

    // Milliseconds until the next tick, or -1 while it is stopped.
    int RemainingTime() const { return timer_.remainingTime(); }

private:
    void Update();

    bool enabled_ = true;
    int interval_ = 1000;
    QTimer timer_;
};

}  // namespace vcl
