// SPDX-License-Identifier: GPL-3.0-or-later
// Markers: the right button puts the marker on a covered cell or takes
// whatever picture it has off again.

#include "game/form1.h"
#include "game/cell_names.h"

using namespace vcl;

void TForm1::SbJelolMouseUp(TObject* Sender, TMouseButton Button, TShiftState, int, int)
{
    if (Button != TMouseButton::mbRight)
        return;
    auto* cell = dynamic_cast<TSpeedButton*>(Sender);
    // An opened cell, and the mine that ended a game, take no marker.
    if (cell == nullptr || cell->Down())
        return;
    if (cell->Glyph().Empty())
        cell->SetGlyph(SbJel->Glyph());
    else
        cell->SetGlyph(TBitmap());
    // A screen reader hears what the cell shows now.
    Announce(*this, CellShows(*cell, SbBomb->Glyph(), SbNo->Glyph()));
}
