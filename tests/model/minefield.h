// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A reference model of the minefield game, written from the rules of play
// alone: plain C++, no Qt, nothing of the program itself. The random play
// test runs it next to the real window and compares the two after every
// event.
//
// The model keeps the whole game in plain values: the table of cells (every
// cell ever created, on the board or not), the board's size, the count of
// covered safe cells, the countdown (timer and gauge), whether the board takes
// input, the window's vertical position, and how many message boxes and beeps
// the game has given.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace model {

// What a cell shows as its picture.
enum class Picture {
    None,
    Marker,       // the marker the player put on with the right button
    Mine,         // a mine shown by the sweep
    WrongMarker,  // a marker on a safe cell, crossed out by the sweep
};

const char* PictureName(Picture picture);

// Cell tags.
inline constexpr int kSafe = 0;
inline constexpr int kMine = 1;
inline constexpr int kOpen = 2;

// The window-text system colour: index 8 with the system-colour flag. A cell
// takes it with the board panel's font when it is created.
inline constexpr std::uint32_t kWindowText = 0x80000008u;

// A draw above this makes a mine.
inline constexpr double kMineChance = 0.8;

struct Cell {
    int tag = kSafe;
    bool down = false;
    Picture picture = Picture::None;
    int images = 1;  // images side by side in the picture
    int number = 0;  // the caption: 0 is none, else the mines around
    std::uint32_t colour = kWindowText;
    bool flat = false;
    bool visible = true;
};

// What the game looks like while its win message is open.
struct BoxMoment {
    bool timer_running = false;
    bool board_enabled = false;
    int safe_left = 0;
    int numbers = 0;  // cells of the board that show a number
    bool operator==(const BoxMoment&) const = default;
};

class Minefield {
public:
    // Where New game takes its draws from, one for each cell of the board in
    // row-major order; each is a number in [0, 1).
    using DrawSource = std::function<double()>;

    // New game with the sizes and the look the window gives it.
    void NewGame(int cols, int rows, bool flat, const DrawSource& draw);

    // The left button pressed and released over a cell of the board while
    // the board takes input: the cell latches, then its click runs.
    void LeftClick(int row, int col);
    // The right button released over a cell of the board while the board
    // takes input.
    void RightRelease(int row, int col);
    // One tick of the running countdown.
    void Tick();

    bool HasBoard() const { return cols > 0; }
    Cell& At(int row, int col) { return *table.at(row).at(col); }
    const Cell& At(int row, int col) const { return *table.at(row).at(col); }

    // Runs after each row of the mine sweep, once the window has jumped, when
    // the game lets pending messages run.
    std::function<void(int row)> between_rows;

    // The board of the current game; 0 before the first New game.
    int cols = 0;
    int rows = 0;
    // table[row][col]; an empty entry is a cell not created yet. Every row
    // has the same length, and the table never shrinks.
    std::vector<std::vector<std::optional<Cell>>> table;
    int safe_left = 0;
    bool timer_running = false;
    int gauge_max = 100;
    int gauge_progress = 0;
    bool gauge_visible = false;
    bool board_enabled = true;
    int window_top = 104;
    int boxes = 0;
    std::vector<BoxMoment> box_moments;
    int beeps = 0;
    // True while the mine sweep runs.
    bool sweeping = false;

    // Counts for the statistics of a run.
    int games = 0;
    int wins = 0;
    int mine_hits = 0;
    int run_outs = 0;

private:
    // The click handler of a cell, also called by the flood fill.
    void CellClicked(int row, int col);
    void Open(int row, int col);
    void MineHit(int row, int col);
};

// The application title that the platform derives from the program file's
// path: the file name, cut at its first full stop, every character after the
// first in lower case.
std::string TitleFromPath(const std::string& path);

}  // namespace model
