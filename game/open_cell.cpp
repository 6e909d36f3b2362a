// SPDX-License-Identifier: GPL-3.0-or-later
// Opening cells: a left click on a covered safe cell shows the number of
// mines around it, or opens its whole empty neighbourhood by itself.

#include "game/form1.h"
#include "game/board.h"
#include "game/cell_names.h"

using namespace vcl;

// A screen reader hears what the opening did, once: what the cell shows
// now, or how many cells a flood fill opened and where. A mine hit and a win
// say their own words.
void TForm1::SbZurkClick(TObject* Sender)
{
    auto* cell = dynamic_cast<TSpeedButton*>(Sender);
    if (cell == nullptr)
        return;
    const int safe_before = SafeLeft();
    CellSpan span;
    OpenCell(cell, span);
    const int opened = safe_before - SafeLeft();
    if (opened > 0 && PnTt->Enabled())
        Announce(*this, opened == 1 ? CellShows(*cell, SbBomb->Glyph(), SbNo->Glyph()) : OpenedText(opened, span));
}

void TForm1::OpenCell(TSpeedButton* cell, CellSpan& opened)
{
    const int tag = cell->Tag();
    if (tag >= CellOpen)
        return;
    if (tag != CellSafe) {
        HitMine(*cell);
        return;
    }

    // A clicked cell has latched already; one reached by the flood fill
    // latches here. Its marker, if any, goes.
    cell->SetDown(true);
    cell->SetGlyph(TBitmap());
    cell->SetTag(CellOpen);
    if (SafeLeft() > 0)
        SetSafeLeft(SafeLeft() - 1);
    if (SafeLeft() == 0) {
        PnTt->SetEnabled(false);
        Timer1->SetEnabled(false);
        Announce(*this, WinText);
        // The number of the last cell shows only after the message.
        ShowMessage("Gratulálok!");
    } else {
        // The first opening starts the countdown; later ones leave it be.
        Timer1->SetEnabled(true);
    }

    const std::uint8_t row = CellRow(*cell);
    const std::uint8_t col = CellColumn(*cell);
    opened.Add(row, col);
    const Neighbourhood around = NeighbourhoodOf(row, col, BoardRows, BoardCols);

    // The cell itself is open by now, so only its neighbours can count.
    std::uint8_t mines = 0;
    for (std::uint8_t r = around.first_row; r <= around.last_row; ++r)
        for (std::uint8_t c = around.first_col; c <= around.last_col; ++c)
            if (Cells[r][c]->Tag() == CellMine)
                ++mines;

    if (mines > 0) {
        // Reds from dark to bright, as 0x00BBGGRR.
        cell->Font().SetColor(static_cast<TColor>(mines) * 127);
        cell->SetCaption(IntToStr(mines));
        return;
    }

    // No mine around: open the neighbourhood, depth first, row by row. Open
    // cells, this one included, end their call at once.
    for (std::uint8_t r = around.first_row; r <= around.last_row; ++r)
        for (std::uint8_t c = around.first_col; c <= around.last_col; ++c)
            OpenCell(Cells[r][c], opened);
}
