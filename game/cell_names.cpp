// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/cell_names.h"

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

namespace {

// "3–7. sor", counted from 1: a flood fill opens two rows and two columns
// at least, a cell and its neighbours.
String Lines(int first, int last, const char* what)
{
    return IntToStr(first + 1) + "–" + IntToStr(last + 1) + ". " + what;
}

}  // namespace

String OpenedText(int count, const CellSpan& span)
{
    return IntToStr(count) + " mező felfedve, " + Lines(span.first_row, span.last_row, "sor") + ", " +
           Lines(span.first_col, span.last_col, "oszlop");
}

String RowText(int row, const std::vector<const TSpeedButton*>& cells, const TBitmap& mine, const TBitmap& wrong_mark)
{
    // What one cell shows, short: "fedett", "üres", "3".
    const String opened = "felfedett, ";
    const auto shows = [&](const TSpeedButton& cell) {
        const String said = CellShows(cell, mine, wrong_mark);
        return said.startsWith(opened) ? said.mid(opened.size()) : said;
    };
    String runs;
    for (std::size_t at = 0; at < cells.size();) {
        const String what = shows(*cells[at]);
        std::size_t end = at + 1;
        const bool number = what.front().isDigit();
        while (!number && end < cells.size() && shows(*cells[end]) == what)
            ++end;
        if (!runs.isEmpty())
            runs += ", ";
        runs += end - at > 1 ? IntToStr(static_cast<int>(end - at)) + " " + what : what;
        at = end;
    }
    return IntToStr(row + 1) + ". sor: " + runs;
}

String StandingText(int seconds, int covered, int markers)
{
    return SecondsText(seconds) + ", " + IntToStr(covered) + " fedett mező, " + IntToStr(markers) + " jelölés";
}

String SecondsText(int seconds)
{
    return IntToStr(seconds) + " másodperc";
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
