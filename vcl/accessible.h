// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What assistive technology learns of the controls that Qt does not know:
// speed buttons, gauges, up-downs, the edits they step, panels and forms.

#include "vcl/types.h"

class QAccessibleInterface;

namespace vcl {

class TGraphicControl;
class TWinControl;

// Lets Qt find the interfaces of these controls; called once at start.
void InstallAccessibleControls();

// The interface of a graphic control, a child of its parent's interface;
// made when first asked for. Null for a kind that has none.
QAccessibleInterface* AccessibleOf(TGraphicControl& control);

// Has assistive technology speak `text` as a notification of the window
// that `control` is on. Nothing happens while no assistive technology
// listens.
void Announce(TWinControl& control, const String& text);

}  // namespace vcl
