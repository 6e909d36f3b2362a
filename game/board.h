// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The board's vocabulary: cell tags, geometry, and a cell's place on the
// board.

#include <cstdint>

namespace vcl {
class TSpeedButton;
}

// A cell's tag, kept in its Tag.
inline constexpr int CellSafe = 0;  // covered, no mine
inline constexpr int CellMine = 1;  // a mine, covered or not
inline constexpr int CellOpen = 2;  // an opened safe cell

// A cell's size and the step of the grid.
inline constexpr int CellPitch = 22;
// The first cell's offset from the board panel's corner.
inline constexpr int CellInset = 2;
// Group index = row × GroupStride + column + 1: unique, since no board is
// GroupStride columns wide, and never 0, since a button of group 0 never
// latches.
inline constexpr int GroupStride = 50;
// A draw from [0, 1) above this makes a mine: one cell in five.
inline constexpr double MineChance = 0.8;

// A cell's row and column, from its position on the board panel.
std::uint8_t CellRow(const vcl::TSpeedButton& cell);
std::uint8_t CellColumn(const vcl::TSpeedButton& cell);

// The rows and columns around a cell, the cell included, clamped to a board
// of `rows` × `cols`: 3 × 3 inside, 2 × 3 or 3 × 2 along an edge, 2 × 2 in a
// corner.
struct Neighbourhood {
    std::uint8_t first_row;
    std::uint8_t last_row;
    std::uint8_t first_col;
    std::uint8_t last_col;
};
Neighbourhood NeighbourhoodOf(std::uint8_t row, std::uint8_t col, int rows, int cols);

// The rows and columns that some cells lie in, from the first to the last;
// none yet while `first_row` is above `last_row`.
struct CellSpan {
    int first_row = 1, last_row = 0;
    int first_col = 1, last_col = 0;
    void Add(int row, int col);
};
