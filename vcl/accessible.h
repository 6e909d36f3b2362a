// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What assistive technology learns of the controls that Qt does not know:
// speed buttons, gauges, up-downs and panels.

namespace vcl {

// Lets Qt find the interfaces of these controls; called once at start.
void InstallAccessibleControls();

}  // namespace vcl
