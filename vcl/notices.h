// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Telling assistive technology that a control has changed. Nothing is told,
// and nothing made, while no assistive technology listens.

class QAccessibleInterface;
class QObject;

namespace vcl {

// What a control shows has changed: its name, and with `state_too` whether
// it is latched or pushed in.
void NotifyAccessibleChange(QObject& control, bool state_too);
// The same for a control without a window, known by its address; only once
// assistive technology has asked about it (it has an interface).
void NotifyWindowlessChange(const void* control, bool state_too);
// A control's value is now `value`.
void NotifyAccessibleValue(QObject& control, int value);

// The interface through which assistive technology sees a control without
// a window, once one has been made for it; it goes with the control.
QAccessibleInterface* RegisteredAccessible(const void* control);
void RegisterAccessible(const void* control, QAccessibleInterface* interface);
void ForgetAccessible(const void* control);

}  // namespace vcl
