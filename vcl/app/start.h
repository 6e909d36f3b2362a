// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the layer's own rooms. Starting the platform. The program reads no
// command line: Qt is given the program's name alone, so that none of Qt's
// own options (a title, a geometry, a mirrored layout) reaches the window.
// The environment variables that choose a platform or a scale still work, as
// in any Qt program; a scale that no window could be shown at is left out,
// with one line that says so. A start that cannot show a window at all ends
// the process with one true line on the standard error and status 1, instead
// of Qt's several lines and an abort.

class QApplication;

namespace vcl {

// Makes the application object; `program` is the program's path (argv[0]),
// or null.
QApplication* StartPlatform(const char* program);

}  // namespace vcl
