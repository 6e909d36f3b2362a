// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/form1.h"

#include "game/cell_names.h"

using namespace vcl;

TForm1* Form1 = nullptr;

namespace {

// A control's font in one change: a character height in pixels and a style.
void SetFont(TControl& control, int pixels, unsigned style = 0)
{
    TFont font;
    font.Assign(control.Font());
    font.SetHeight(-pixels);
    font.SetStyle(style);
    control.Font().Assign(font);
}

}  // namespace

TForm1::TForm1(TComponent* owner) : TForm(owner)
{
    SetCaption("Durgonda");
    SetLeft(185);
    SetTop(104);
    SetBorderIcons(biSystemMenu | biMinimize);
    SetColor(clBtnFace);
    SetTransparentColor(true);
    SetTransparentColorValue(clBtnFace);
    SetFont(*this, 11);

    PnTt = new TPanel(this);
    PnTt->SetParent(this);
    PnTt->SetBounds(90, 0, 223, 57);
    PnTt->SetCaption("Vigyázat! Elaknásított terület!");
    SetFont(*PnTt, 16);
    PnTt->SetCursor(TCursor::crHandPoint);
    PnTt->SetBevelOuter(TBevelCut::bvLowered);
    PnTt->SetBevelWidth(3);

    Panel1 = new TPanel(this);
    Panel1->SetParent(this);
    Panel1->SetBounds(0, 0, 89, 265);

    BtUj = new TButton(this);
    BtUj->SetParent(Panel1);
    BtUj->SetBounds(0, 1, 89, 57);
    BtUj->SetCaption("Új játék");
    SetFont(*BtUj, 21, fsBold);
    BtUj->SetDefault(true);
    BtUj->OnClick = {this, &TForm1::BtUjClick};

    EdVsz = new TEdit(this);
    EdVsz->SetParent(Panel1);
    EdVsz->SetBounds(0, 70, 46, 45);
    SetFont(*EdVsz, 35, fsBold);

    UdVsz = new TUpDown(this);
    UdVsz->SetParent(Panel1);
    UdVsz->SetBounds(46, 70, 42, 45);
    UdVsz->SetOrientation(TUDOrientation::udHorizontal);
    UdVsz->SetMin(5);
    UdVsz->SetMax(35);
    UdVsz->SetIncrement(5);
    UdVsz->SetPosition(10);
    UdVsz->SetAssociate(EdVsz);

    EdFugg = new TEdit(this);
    EdFugg->SetParent(Panel1);
    EdFugg->SetBounds(0, 126, 46, 45);
    SetFont(*EdFugg, 35, fsBold);
    EdFugg->SetReadOnly(true);

    UdFugg = new TUpDown(this);
    UdFugg->SetParent(Panel1);
    UdFugg->SetBounds(46, 126, 42, 45);
    UdFugg->SetMin(10);
    UdFugg->SetMax(25);
    UdFugg->SetIncrement(5);
    UdFugg->SetPosition(10);
    UdFugg->SetAssociate(EdFugg);

    Gauge1 = new TGauge(this);
    Gauge1->SetVisible(false);
    Gauge1->SetParent(Panel1);
    Gauge1->SetBounds(1, 176, 86, 57);
    Gauge1->SetKind(TGaugeKind::gkPie);
    Gauge1->SetShowText(false);
    Gauge1->SetBorderStyle(TBorderStyle::bsNone);
    Gauge1->SetBackColor(clWindow);
    Gauge1->SetForeColor(clBtnText);
    Gauge1->SetProgress(0);

    CbLapos = new TCheckBox(this);
    CbLapos->SetParent(Panel1);
    CbLapos->SetBounds(8, 236, 78, 25);
    CbLapos->SetCaption("Mező");
    SetFont(*CbLapos, 16, fsBold);

    const auto make_holder = [this](int left, const char* picture) {
        auto* holder = new TSpeedButton(this);
        holder->SetVisible(false);
        holder->SetParent(this);
        holder->SetBounds(left, 64, 23, 22);
        holder->SetGlyph(TBitmap::FromResource(picture));
        return holder;
    };
    SbBomb = make_holder(96, ":/res/bomb.bmp");
    SbBomb->OnClick = {this, &TForm1::SbZurkClick};
    SbBomb->OnMouseUp = {this, &TForm1::SbJelolMouseUp};
    SbJel = make_holder(128, ":/res/jel.bmp");
    SbJel->SetNumGlyphs(2);
    SbNo = make_holder(160, ":/res/no.bmp");
    SbNo->SetNumGlyphs(2);

    Timer1 = new TTimer(this);
    Timer1->SetEnabled(false);
    Timer1->OnTimer = {this, &TForm1::Timer1Timer};

    // Tab goes round the button, the two edits and the check box; the
    // panels, the up-downs and the cells take no focus. While assistive
    // technology is active the board comes after the check box, and the
    // arrows walk its cells.
    BtUj->SetTabOrder(0);
    EdVsz->SetTabOrder(1);
    EdFugg->SetTabOrder(2);
    CbLapos->SetTabOrder(3);
    PnTt->SetTabOrder(1);  // after the settings panel, which has no place of its own
    SetActiveControl(BtUj);

    // Names for assistive technology where a control shows no text of its own.
    Panel1->SetAccessibleName("Beállítások");
    EdVsz->SetAccessibleName("Oszlopok");
    UdVsz->SetAccessibleName("Oszlopok");
    EdFugg->SetAccessibleName("Sorok");
    UdFugg->SetAccessibleName("Sorok");
    Gauge1->SetAccessibleName("Hátralévő idő");
    // The board reads as a table of its cells, by row and column, each
    // named by its place and what it shows.
    PnTt->SetAccessibleGrid(true);
    PnTt->OnAccessibleName = [this](const TSpeedButton& cell) {
        return CellName(cell, SbBomb->Glyph(), SbNo->Glyph());
    };
    PnTt->OnAccessibleAction = [](const TSpeedButton&, TMouseButton mouse) { return CellAction(mouse); };
    PnTt->OnAccessibleAsk = [this](const TSpeedButton& focus, TPanel::TAsk ask) { PnTtAsk(focus, ask); };
    // The gauge reads as the seconds left.
    Gauge1->OnAccessibleValue = [](int progress) { return SecondsText(progress); };

    SetAutoSize(true);
    OnCreate = {this, &TForm1::FormCreate};
    DoCreate();
}

void TForm1::FormCreate(TObject*)
{
    // The seed is the number of milliseconds since midnight UTC.
    const TSystemTime now = GetSystemTime();
    SetRandSeed(static_cast<std::uint32_t>(((now.hour * 60 + now.minute) * 60 + now.second) * 1000 + now.millisecond));
}
