// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the layer's own rooms. The system beep, which the game rings through
// MessageBeep (application.h). Where the window system has a bell (X11,
// Windows, macOS) it is that bell, and the desktop decides how it sounds, or
// flashes instead. Elsewhere (Wayland, and the platforms without a window
// system) it is the desktop's bell sound from its sound theme, played by its
// sound server through the freedesktop event-sound library. That library is
// loaded at the first such beep, on a thread of this room's own, which alone
// talks to the server: the caller never waits for it, and a missing library,
// sound theme or server, or one that never answers, costs the caller nothing
// and prints nothing.

#include "vcl/base/types.h"

namespace vcl {

// Rings the bell once; `application` names the program to the sound server.
// A beep asked for while the last one is still on its way to the server is
// not heard.
void SystemBeep(const String& application);

}  // namespace vcl
