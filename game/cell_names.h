// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a cell reads to a screen reader: its place on the board and what it
// shows, never what it hides: "3. sor, 5. oszlop: fedett".

#include "vcl/types.h"

namespace vcl {
class TSpeedButton;
}

// The name of a cell of the main window's board; an empty text for any other
// speed button, which keeps the name it has.
vcl::String CellName(const vcl::TSpeedButton& button);
