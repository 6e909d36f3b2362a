// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window: the settings panel on the left, the board panel on the
// right, and the hidden holders of the cell pictures. Its handlers live one
// concern a file beside it: new_game.cpp, open_cell.cpp, mine_hit.cpp,
// markers.cpp, countdown.cpp and asked.cpp.
//
// The names are Hungarian, after a two-letter kind: Pn panel, Bt button, Ed
// edit, Ud up-down, Cb check box, Sb speed button.

#include "game/board.h"
#include "vcl/vcl.h"

#include <vector>

class TForm1 : public vcl::TForm {
public:
    explicit TForm1(vcl::TComponent* owner);

    vcl::TPanel* PnTt;         // the board panel (terület, the area): the cells lie on it
    vcl::TPanel* Panel1;       // the settings panel on the left
    vcl::TButton* BtUj;        // the New game button (új, new)
    vcl::TEdit* EdVsz;         // the column count's edit (vízszintes, across)
    vcl::TUpDown* UdVsz;       // the column count's arrows
    vcl::TEdit* EdFugg;        // the row count's edit (függőleges, down)
    vcl::TUpDown* UdFugg;      // the row count's arrows
    vcl::TGauge* Gauge1;       // the pie of the time left
    vcl::TCheckBox* CbLapos;   // flat cells at the next New game (lapos, flat)
    vcl::TSpeedButton* SbBomb; // hidden holder of the mine picture (bomba)
    vcl::TSpeedButton* SbJel;  // hidden holder of the marker picture (jel, mark)
    vcl::TSpeedButton* SbNo;   // hidden holder of the wrong-marker picture
    vcl::TTimer* Timer1;       // the countdown's one-second tick

    void FormCreate(vcl::TObject* Sender);  // seeds the random generator
    void BtUjClick(vcl::TObject* Sender);   // New game
    // A left click on a cell: opens it, with the flood fill (zúzni, to crush).
    void SbZurkClick(vcl::TObject* Sender);
    // Any button let go on a cell: the right one marks it (jelöl, marks).
    void SbJelolMouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void Timer1Timer(vcl::TObject* Sender);  // one step of the countdown
    // A screen reader's player asks with a key of the board about the focus
    // cell's row, or how the game stands.
    void PnTtAsk(const vcl::TSpeedButton& focus, vcl::TPanel::TAsk ask);

    // Every cell ever created, Cells[row][column]; null where no New game has
    // been yet. It only grows, and all of its rows have the same length.
    std::vector<std::vector<vcl::TSpeedButton*>> Cells;
    // The size of the current board, fixed at New game.
    int BoardCols = 0;
    int BoardRows = 0;

    // The number of covered safe cells, kept in the board panel's Tag.
    int SafeLeft() const { return PnTt->Tag(); }
    void SetSafeLeft(int count) { PnTt->SetTag(count); }

private:
    // Opens a cell, and the flood fill from it, as a left click does;
    // `opened` takes in the place of each cell that it opens.
    void OpenCell(vcl::TSpeedButton* cell, CellSpan& opened);
    void HitMine(vcl::TSpeedButton& cell);
};

extern TForm1* Form1;
