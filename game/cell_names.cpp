// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/cell_names.h"

#include "game/board.h"
#include "game/form1.h"

using namespace vcl;

namespace {

String Shows(const TForm1& form, const TSpeedButton& cell)
{
    if (!cell.Glyph().Empty()) {
        if (cell.Glyph() == form.SbBomb->Glyph())
            return "akna";
        if (cell.Glyph() == form.SbNo->Glyph())
            return "téves jelölés";
        return "megjelölt";
    }
    if (!cell.Down())
        return "fedett";
    if (cell.Caption().isEmpty())
        return "felfedett, üres";
    return "felfedett, " + cell.Caption();
}

}  // namespace

String CellName(const TSpeedButton& button)
{
    const auto* form = dynamic_cast<const TForm1*>(button.Owner());
    if (form == nullptr || button.Parent() != form->PnTt)
        return {};
    return IntToStr(CellRow(button) + 1) + ". sor, " + IntToStr(CellColumn(button) + 1) + ". oszlop: " +
           Shows(*form, button);
}

TSpeedButton::TActionText CellAction(const TSpeedButton& button, TMouseButton mouse)
{
    const auto* form = dynamic_cast<const TForm1*>(button.Owner());
    if (form == nullptr || button.Parent() != form->PnTt)
        return {};
    if (mouse == TMouseButton::mbLeft)
        return {"Felfedés", "A mező felfedése, mint a bal egérgombbal"};
    if (mouse == TMouseButton::mbRight)
        return {"Megjelölés", "Jelölés a mezőre, vagy le róla, mint a jobb egérgombbal"};
    return {};
}

String BoardName(int rows, int cols)
{
    return "Aknamező, " + IntToStr(rows) + " sor × " + IntToStr(cols) + " oszlop";
}

const char* const MineHitText = "Akna! A játéknak vége.";
const char* const TimeUpText = "Lejárt az idő! A játéknak vége.";
const char* const WinText = "Minden mező felfedve. Nyertél!";
