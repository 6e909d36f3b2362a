// SPDX-License-Identifier: GPL-3.0-or-later
// New game: size the board from the selectors, grow the cell table, reset
// every cell and draw new mines.

#include "game/form1.h"
#include "game/board.h"
#include "game/cell_names.h"

using namespace vcl;

void TForm1::BtUjClick(TObject*)
{
    BoardCols = UdVsz->Position();
    BoardRows = UdFugg->Position();
    const bool flat = CbLapos->Checked();

    SetSafeLeft(0);
    Timer1->SetEnabled(false);

    // Grow the table, never shrink it. SafeLeft flags that rows were added
    // while the columns stayed: those rows still need their entries.
    if (BoardRows >= static_cast<int>(Cells.size())) {
        Cells.resize(BoardRows);
        SetSafeLeft(1);
    }
    if (BoardCols >= static_cast<int>(Cells[0].size())) {
        for (auto& row : Cells)
            row.resize(BoardCols, nullptr);
        SetSafeLeft(0);
    }
    if (SafeLeft() == 1) {
        const std::size_t width = Cells[0].size();
        for (auto& row : Cells)
            row.resize(width, nullptr);
    }
    SetSafeLeft(0);

    // Until the end the gauge shows how far the build has come.
    Gauge1->SetMaxValue(BoardRows);
    MessageBeep(0);
    // No cell is drawn while the board is built.
    PnTt->SetVisible(false);

    // The visit takes one row and one column beyond the board: the cells
    // there, if any, would show their first two pixels inside the panel's
    // edge, so they are hidden. Cells further out lie beyond the edge.
    const int table_rows = static_cast<int>(Cells.size());
    const int table_cols = static_cast<int>(Cells[0].size());
    for (int row = 0; row <= BoardRows; ++row) {
        for (int col = 0; col <= BoardCols; ++col) {
            if (row >= table_rows || col >= table_cols)
                continue;
            Gauge1->SetProgress(row);

            TSpeedButton*& cell = Cells[row][col];
            if (cell == nullptr) {
                cell = new TSpeedButton(this);
                cell->SetParent(PnTt);
                cell->SetHeight(CellPitch);
                cell->SetWidth(CellPitch);
                cell->SetTop(row * CellPitch + CellInset);
                cell->SetLeft(col * CellPitch + CellInset);
                cell->SetGroupIndex(row * GroupStride + col + 1);
                cell->OnClick = {this, &TForm1::SbZurkClick};
                cell->OnMouseUp = {this, &TForm1::SbJelolMouseUp};
            }

            // A latched cell comes up only while AllowAllUp is on.
            cell->SetAllowAllUp(true);
            cell->SetDown(false);
            cell->SetAllowAllUp(false);
            cell->SetCaption(String());
            cell->SetGlyph(TBitmap());
            cell->SetFlat(flat);

            if (row < BoardRows && col < BoardCols) {
                cell->SetVisible(true);
                if (Random() > MineChance) {
                    cell->SetTag(CellMine);
                } else {
                    cell->SetTag(CellSafe);
                    SetSafeLeft(SafeLeft() + 1);
                }
            } else {
                cell->SetVisible(false);
            }
        }
    }

    PnTt->SetWidth(BoardCols * CellPitch + 2 * CellInset);
    PnTt->SetHeight(BoardRows * CellPitch + 2 * CellInset);
    // A screen reader names the board by its size from now on.
    PnTt->SetAccessibleName(BoardName(BoardRows, BoardCols));
    PnTt->SetEnabled(true);
    PnTt->SetVisible(true);

    Gauge1->SetMaxValue((BoardCols + BoardRows) * 10);
    Gauge1->SetProgress(Gauge1->MaxValue());
    Gauge1->SetVisible(true);
    // And hears of the new board as soon as it is laid.
    Announce(*this, BoardName(BoardRows, BoardCols));
}
