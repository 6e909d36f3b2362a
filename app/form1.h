#pragma once

// The main window: the settings panel on the left, the board panel on the
// right, and the hidden holders of the cell pictures.

#include "vcl/vcl.h"

#include <vector>

class TForm1 : public vcl::TForm {
public:
    explicit TForm1(vcl::TComponent* owner);

    // Board panel: the cells lie on it.
    vcl::TPanel* PnTt;
    // Settings panel.
    vcl::TPanel* Panel1;
    vcl::TButton* BtUj;
    vcl::TEdit* EdVsz;
    vcl::TUpDown* UdVsz;
    vcl::TEdit* EdFugg;
    vcl::TUpDown* UdFugg;
    vcl::TGauge* Gauge1;
    vcl::TCheckBox* CbLapos;
    // Hidden holders of the mine, marker and wrong-marker pictures.
    vcl::TSpeedButton* SbBomb;
    vcl::TSpeedButton* SbJel;
    vcl::TSpeedButton* SbNo;
    vcl::TTimer* Timer1;

    void FormCreate(vcl::TObject* Sender);
    void BtUjClick(vcl::TObject* Sender);
    void SbZurkClick(vcl::TObject* Sender);
    void SbJelolMouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void Timer1Timer(vcl::TObject* Sender);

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
    void HitMine(vcl::TSpeedButton& cell);
};

extern TForm1* Form1;
