// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/model/minefield.h"

#include <algorithm>
#include <cctype>

namespace model {

const char* PictureName(Picture picture)
{
    switch (picture) {
    case Picture::None: return "none";
    case Picture::Marker: return "marker";
    case Picture::Mine: return "mine";
    case Picture::WrongMarker: return "wrong marker";
    }
    return "?";
}

// Deals a new board over the cells left by earlier games. The draw runs once for each cell on the
// board and not for the extra row and column, so a scripted list of cols * rows numbers is used up
// exactly. The counts of games, wins and beeps carry on from game to game.
void Minefield::NewGame(int new_cols, int new_rows, bool flat, const DrawSource& draw)
{
    ++games;
    cols = new_cols;
    rows = new_rows;
    safe_left = 0;
    timer_running = false;

    // The table grows to the largest board so far and never shrinks.
    const std::size_t old_cols = table.empty() ? 0 : table[0].size();
    // Each dimension grows by itself: 10 rows by 35 columns followed by 20 rows by 5 columns gives
    // a table of 20 by 35.
    const std::size_t table_rows = std::max<std::size_t>(table.size(), rows);
    const std::size_t table_cols = std::max<std::size_t>(old_cols, cols);
    table.resize(table_rows);
    for (auto& row : table)
        row.resize(table_cols);

    ++beeps;

    // One row and one column beyond the board are visited too, where the
    // table has them; their cells are reset and hidden, their tags kept.
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= cols; ++c) {
            if (r >= static_cast<int>(table_rows) || c >= static_cast<int>(table_cols))
                continue;
            std::optional<Cell>& entry = table[r][c];
            // An entry inside the table can still be empty. In that same example rows 10 to 19 are
            // new, and their column 5, one beyond the board, is created here only to be hidden
            // below.
            if (!entry)
                entry.emplace();  // a fresh button: visible, tag 0, one image
            Cell& cell = *entry;
            cell.down = false;
            cell.number = 0;
            cell.picture = Picture::None;  // the image count stays
            cell.flat = flat;
            if (r < rows && c < cols) {
                cell.visible = true;
                if (draw() > kMineChance) {
                    cell.tag = kMine;
                } else {
                    cell.tag = kSafe;
                    ++safe_left;
                }
            } else {
                cell.visible = false;
            }
        }
    }

    board_enabled = true;
    gauge_max = (cols + rows) * 10;
    gauge_progress = gauge_max;
    gauge_visible = true;
}

// The cell must be down before its click runs, because MineHit returns at once for a mine that is
// not.
void Minefield::LeftClick(int row, int col)
{
    At(row, col).down = true;
    CellClicked(row, col);
}

// The marker changes only the picture, not the tag, so a left click on a marked cell still opens
// it or hits its mine. Opened cells are down and take no marker.
void Minefield::RightRelease(int row, int col)
{
    Cell& cell = At(row, col);
    if (cell.down)
        return;
    if (cell.picture == Picture::None) {
        cell.picture = Picture::Marker;
        cell.images = 2;
    } else {
        cell.picture = Picture::None;
    }
}

// A gauge of 150 reaches 0 on tick 150, and tick 151 freezes the board. The timer is left running,
// so later ticks only blink the gauge, and the run-out is counted once because the board is
// disabled by then.
void Minefield::Tick()
{
    if (gauge_progress != 0) {
        --gauge_progress;
        return;
    }
    if (board_enabled)
        ++run_outs;
    gauge_visible = !gauge_visible;
    board_enabled = false;
}

void Minefield::CellClicked(int row, int col)
{
    const int tag = At(row, col).tag;
    // This is what ends the flood fill: a cell that is already open is not opened again.
    if (tag >= kOpen)
        return;
    if (tag == kSafe)
        Open(row, col);
    else
        MineHit(row, col);
}

void Minefield::Open(int row, int col)
{
    Cell& cell = At(row, col);
    cell.down = true;
    cell.picture = Picture::None;
    // The tag must change before the neighbours are visited, or two empty cells would open each
    // other without end.
    cell.tag = kOpen;
    if (safe_left > 0)
        --safe_left;
    if (safe_left == 0) {
        board_enabled = false;
        timer_running = false;
        // The message comes before the cell's number.
        BoxMoment moment{timer_running, board_enabled, safe_left, 0};
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                moment.numbers += At(r, c).number > 0 ? 1 : 0;
        box_moments.push_back(moment);
        ++boxes;
        ++wins;
    } else {
        timer_running = true;
    }

    // The block is clipped to the board, so a corner cell looks at 2 by 2 cells. It includes the
    // cell itself, which is tagged open by now and so neither counts as a mine nor opens again.
    const int first_row = std::max(row - 1, 0);
    const int last_row = std::min(row + 1, rows - 1);
    const int first_col = std::max(col - 1, 0);
    const int last_col = std::min(col + 1, cols - 1);
    int mines = 0;
    for (int r = first_row; r <= last_row; ++r)
        for (int c = first_col; c <= last_col; ++c)
            mines += At(r, c).tag == kMine ? 1 : 0;

    if (mines > 0) {
        cell.colour = static_cast<std::uint32_t>(mines) * 127u;
        cell.number = mines;
        // A numbered cell ends the fill, so the neighbours are visited only when none of them is a
        // mine.
        return;
    }
    for (int r = first_row; r <= last_row; ++r)
        for (int c = first_col; c <= last_col; ++c)
            CellClicked(r, c);
}

void Minefield::MineHit(int row, int col)
{
    if (!At(row, col).down)
        return;
    ++mine_hits;
    // Window::Input reads this flag to hold back input, so it must be set before the first
    // between_rows call and cleared after the last.
    sweeping = true;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            Cell& cell = At(r, c);
            if (cell.tag == kMine) {
                cell.picture = Picture::Mine;
                cell.images = 1;
            } else if (cell.picture != Picture::None) {
                cell.picture = Picture::WrongMarker;
                cell.images = 2;
            }
        }
        // Flipping the bit moves 104 to 108 and back, but 100 to 96 and back. An odd number of
        // rows leaves the window displaced.
        window_top ^= 4;
        if (between_rows)
            between_rows(r);
    }
    sweeping = false;
    board_enabled = false;
    timer_running = false;
    ++beeps;
}

std::string TitleFromPath(const std::string& path)
{
    std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    // An input of "/games/MINES.EXE" gives "Mines". The cast keeps characters with a negative
    // value from reaching tolower, where they would be undefined behaviour.
    for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}

}  // namespace model
