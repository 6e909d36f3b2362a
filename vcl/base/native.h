// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the layer's own rooms. What the layer asks of the window system and
// the kernel past Qt, where Qt would not pass it on or has no call for it.

#include <QRect>
#include <QtGlobal>

class QWindow;

namespace vcl {

// Has the kernel fault in the pages of [bits, bits + size) at once, writable,
// without writing to them. Only a hint: where the call is unknown, every page
// is still faulted in as it is first written.
void FaultIn(const void* bits, qsizetype size);

// Sends the X server a request for the client area of `window` at `rect`,
// past Qt. False where the window is not an X11 one, or where its pixels are
// not the window system's (a scaled window), so that Qt has to send it.
bool AskXServer(const QWindow& window, const QRect& rect);

// Asks the X server to map `window` again, past Qt, which holds it mapped
// already. Only X11 loses a request to map: elsewhere nothing is sent.
void MapAgain(const QWindow& window);

}  // namespace vcl
