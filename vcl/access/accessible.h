// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the game: Announce. What assistive technology learns of the controls
// that Qt does not know (speed buttons, gauges, up-downs, the edits they
// step, panels and forms), and what the program tells it in words.

#include "vcl/base/types.h"

namespace vcl {

class TWinControl;

// Lets Qt find the interfaces of these controls; called once at start.
void InstallAccessibleControls();

// Has assistive technology speak `text` as a notification of the window
// that `control` is on. Nothing happens while no assistive technology
// listens.
void Announce(TWinControl& control, const String& text);

}  // namespace vcl
