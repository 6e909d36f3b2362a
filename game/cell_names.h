// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the board reads to a screen reader. A cell: its place on the board and
// what it shows, never what it hides: "3. sor, 5. oszlop: fedett"; its two
// actions, opening and marking. The board: its size, a row of it, and how the
// game stands. And what is said when a game ends.

#include "game/board.h"
#include "vcl/base/types.h"
#include "vcl/controls/panel.h"
#include "vcl/controls/speedbutton.h"

#include <vector>

// The name of a cell of the board, told apart from the mine and the wrong
// marker by their pictures.
vcl::String CellName(const vcl::TSpeedButton& cell, const vcl::TBitmap& mine, const vcl::TBitmap& wrong_mark);

// What a cell shows, as the end of its name: "felfedett, 3", "megjelölt";
// said after a cell is opened or marked.
vcl::String CellShows(const vcl::TSpeedButton& cell, const vcl::TBitmap& mine, const vcl::TBitmap& wrong_mark);

// What is said when one opening has opened `count` cells, more than one, and
// where, by the rows and columns they lie in (`span`, counted from 0):
// "27 mező felfedve, 3–7. sor, 2–9. oszlop".
vcl::String OpenedText(int count, const CellSpan& span);

// A row of the board (`row` counted from 0), its cells from the left: what
// each shows, a run of like cells but numbers told by its length:
// "3. sor: 4 fedett, 1, 1, 2 üres, megjelölt".
vcl::String RowText(int row, const std::vector<const vcl::TSpeedButton*>& cells, const vcl::TBitmap& mine,
                    const vcl::TBitmap& wrong_mark);

// How the game stands, as a screen reader's player asks for it: the time
// left, the cells not opened and the markers on the board, never the safe
// cells left: "123 másodperc, 41 fedett mező, 5 jelölés".
vcl::String StandingText(int seconds, int covered, int markers);

// The time left, as the gauge reads to a screen reader: "123 másodperc".
vcl::String SecondsText(int seconds);

// The names of a cell's actions: the left button opens it, the right one
// marks it.
vcl::TPanel::TActionText CellAction(vcl::TMouseButton mouse);

// The board panel's name once a board is laid: "Aknamező, 10 sor × 15 oszlop".
vcl::String BoardName(int rows, int cols);

// What a screen reader is told when a game ends.
extern const char* const MineHitText;
extern const char* const TimeUpText;
extern const char* const WinText;
