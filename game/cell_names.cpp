// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/cell_names.h"

#include "game/board.h"

using namespace vcl;

// Builds the Hungarian texts for the screen reader; a cell's wording comes from its picture,
// pressed state and caption, not its Tag, so a covered mine reads like any covered cell.
String CellShows(const TSpeedButton& cell, const TBitmap& mine, const TBitmap& wrong_mark)
{
    // The picture decides first, so a marked cell is not also called covered.
    if (!cell.Glyph().Empty()) {
        if (cell.Glyph() == mine)
            return "akna";
        if (cell.Glyph() == wrong_mark)
            return "téves jelölés";
        return "megjelölt";
    }
    if (!cell.Down())
        return "fedett";
    if (cell.Caption().isEmpty())
        return "felfedett, üres";
    return "felfedett, " + cell.Caption();
}

String OpenedText(int count)
{
    return IntToStr(count) + " mező felfedve";
}

String CellName(const TSpeedButton& cell, const TBitmap& mine, const TBitmap& wrong_mark)
{
    // Rows and columns count from 0 but are spoken from 1: row 2, column 4 reads "3. sor, 5.
    // oszlop".
    return IntToStr(CellRow(cell) + 1) + ". sor, " + IntToStr(CellColumn(cell) + 1) + ". oszlop: " +
           CellShows(cell, mine, wrong_mark);
}

TPanel::TActionText CellAction(TMouseButton mouse)
{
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

// The header's extern declarations give these const pointers external linkage.
const char* const MineHitText = "Akna! A játéknak vége.";
const char* const TimeUpText = "Lejárt az idő! A játéknak vége.";
const char* const WinText = "Minden mező felfedve. Nyertél!";
