// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/controls/timer.h"

#include "vcl/base/guard.h"

namespace vcl {

TTimer::TTimer(TComponent* owner) : TComponent(owner)
{
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (OnTimer)
            CallHandler([this] { OnTimer(this); });
    });
    Update();
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    Update();
}

void TTimer::SetInterval(int interval)
{
    if (interval_ == interval)
        return;
    interval_ = interval;
    timer_.stop();
    Update();
}

void TTimer::Update()
{
    if (enabled_ && interval_ > 0) {
        if (!timer_.isActive())
            timer_.start(interval_);
    } else {
        timer_.stop();
    }
}

}  // namespace vcl
