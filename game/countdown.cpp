// SPDX-License-Identifier: GPL-3.0-or-later
// The countdown: one step of the gauge a tick; once it is empty the board
// freezes and the gauge blinks until New game.

#include "game/cell_names.h"
#include "game/form1.h"

using namespace vcl;

void TForm1::Timer1Timer(TObject*)
{
    const int left = Gauge1->Progress();
    if (left != 0) {
        Gauge1->SetProgress(left - 1);
        return;
    }
    // Time is up: blink, and keep the board frozen. The timer goes on; only
    // New game stops it.
    Gauge1->SetVisible(!Gauge1->Visible());
    // Said once, as the board freezes.
    if (PnTt->Enabled())
        Announce(*this, TimeUpText);
    PnTt->SetEnabled(false);
}
