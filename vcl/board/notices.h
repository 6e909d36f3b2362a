// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the layer's own rooms. Telling assistive technology that a control has
// changed. Nothing is told, and nothing made, while no assistive technology
// listens.

class QAccessibleInterface;
class QObject;

namespace vcl {

class TWindowless;

// What a control without a window shows has changed: its name, and with
// `state_too` whether it is latched or pushed in. Told only once assistive
// technology has asked about it (it has an interface), and not at once: the
// changes of one turn of the message loop are told together as it ends. The
// cells of a table are told as one notice of the table's changed part, and
// the focused cell on its own as well (a client keeps it); any other control
// on its own (BoardKeysTest.ChangesAreToldInOneNotice...).
void NotifyWindowlessChange(const TWindowless& control, bool state_too);
// A control without a window has the keyboard's focus now.
void NotifyWindowlessFocus(TWindowless& control);
// A control's value is now `value`.
void NotifyAccessibleValue(QObject& control, int value);

// The interface through which assistive technology sees a control without
// a window: made when first asked for, by the maker that the accessibility
// room puts here as it is installed, and gone with the control. Null for a
// kind that has none.
QAccessibleInterface* AccessibleOf(TWindowless& control);
// The interface, only if one has been made.
QAccessibleInterface* RegisteredAccessible(const TWindowless& control);
using TAccessibleMaker = QAccessibleInterface* (*)(TWindowless& control);
void SetWindowlessAccessibleMaker(TAccessibleMaker maker);
void ForgetAccessible(const TWindowless& control);

}  // namespace vcl
