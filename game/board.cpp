// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/board.h"

#include "vcl/controls/speedbutton.h"

#include <algorithm>

// Recovers a cell's grid place from its pixel position, so a Top of 46 gives row (46 - 2) / 22 =
// 2, and bounds the block around it.
std::uint8_t CellRow(const vcl::TSpeedButton& cell)
{
    return static_cast<std::uint8_t>((cell.Top() - CellInset) / CellPitch);
}

std::uint8_t CellColumn(const vcl::TSpeedButton& cell)
{
    return static_cast<std::uint8_t>((cell.Left() - CellInset) / CellPitch);
}

Neighbourhood NeighbourhoodOf(std::uint8_t row, std::uint8_t col, int rows, int cols)
{
    Neighbourhood n;
    // Stepping back from row 0 would store -1 as 255.
    n.first_row = row > 0 ? row - 1 : row;
    n.last_row = row < rows - 1 ? row + 1 : row;
    n.first_col = col > 0 ? col - 1 : col;
    n.last_col = col < cols - 1 ? col + 1 : col;
    return n;
}

void CellSpan::Add(int row, int col)
{
    if (first_row > last_row) {
        first_row = last_row = row;
        first_col = last_col = col;
        return;
    }
    first_row = std::min(first_row, row);
    last_row = std::max(last_row, row);
    first_col = std::min(first_col, col);
    last_col = std::max(last_col, col);
}
