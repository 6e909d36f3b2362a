// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader's player asks about the board with its keys: the row
// of the focus cell, or how the game stands.

#include "game/board.h"
#include "game/cell_names.h"
#include "game/form1.h"

#include <vector>

using namespace vcl;

void TForm1::PnTtAsk(const TSpeedButton& focus, TPanel::TAsk ask)
{
    if (ask == TPanel::TAsk::akRow) {
        const int row = CellRow(focus);
        std::vector<const TSpeedButton*> cells(Cells[row].begin(), Cells[row].begin() + BoardCols);
        Announce(*this, RowText(row, cells, SbBomb->Glyph(), SbNo->Glyph()));
        return;
    }
    int covered = 0;
    int markers = 0;
    for (int row = 0; row < BoardRows; ++row) {
        for (int col = 0; col < BoardCols; ++col) {
            const TSpeedButton* cell = Cells[row][col];
            covered += cell->Down() ? 0 : 1;
            markers += !cell->Glyph().Empty() && cell->Glyph() == SbJel->Glyph() ? 1 : 0;
        }
    }
    Announce(*this, StandingText(Gauge1->Progress(), covered, markers));
}
