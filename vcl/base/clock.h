// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the game. The system clock in UTC.

#include <functional>

namespace vcl {

struct TSystemTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

TSystemTime GetSystemTime();

// Tests put a clock of their own in its place; an empty function restores it.
void SetClockSource(std::function<TSystemTime()> source);

}  // namespace vcl
