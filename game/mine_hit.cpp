// SPDX-License-Identifier: GPL-3.0-or-later
// The mine hit: every mine is shown, every wrong marker crossed out, row by
// row while the window shakes; then the board freezes.

#include "game/form1.h"
#include "game/board.h"
#include "game/cell_names.h"

using namespace vcl;

namespace {

// Holds the player's input back while it lives.
class InputHold {
public:
    InputHold() { Application->HoldInput(); }
    ~InputHold() { Application->ReleaseInput(); }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;
};

}  // namespace

void TForm1::HitMine(TSpeedButton& cell)
{
    // Only a click reaches a mine, and a click has latched it.
    if (!cell.Down())
        return;

    {
        // Paints and the window's moves run between the rows; clicks and keys
        // wait until the board is frozen, so that none of them starts a
        // second sweep inside this one or a game that this one would freeze.
        InputHold hold;
        for (int row = 0; row < BoardRows; ++row) {
            for (int col = 0; col < BoardCols; ++col) {
                TSpeedButton* each = Cells[row][col];
                if (each->Tag() == CellMine)
                    each->SetGlyph(SbBomb->Glyph());
                else if (!each->Glyph().Empty())
                    each->SetGlyph(SbNo->Glyph());
            }
            // Flipping bit 2 of the window's top jumps it 4 pixels down or up,
            // and back again on the next row.
            SetTop(Top() ^ 4);
            Application->ProcessMessages();
        }
    }

    PnTt->SetEnabled(false);
    Timer1->SetEnabled(false);
    MessageBeep(0);
    Announce(*this, MineHitText);
}
