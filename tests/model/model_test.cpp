// SPDX-License-Identifier: GPL-3.0-or-later
// The model on its own, against examples worked out by hand from the rules,
// so that the random play does not rest on a model that is wrong in the same
// way as the game.

#include "tests/model/window.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The draws that lay out a board drawn as a picture: '*' a mine, anything
// else safe.
std::vector<double> DrawsFor(const std::vector<std::string>& rows)
{
    std::vector<double> draws;
    for (const std::string& row : rows)
        for (const char c : row)
            draws.push_back(c == '*' ? 0.9 : 0.8);  // 0.8 itself is safe
    return draws;
}

// Types the board's size into the model's selectors and presses Enter.
void StartGame(model::Window& window, const std::vector<std::string>& rows)
{
    window.columns.text = std::to_string(rows.at(0).size());
    window.rows.text = std::to_string(rows.size());
    window.PressKey({model::Key::Return});
}

}  // namespace

TEST(ReferenceModel, FloodFillOpensTheRegionAndItsRingThenWins)
{
    const std::vector<std::string> rows = {".....", ".....", ".....", ".....", ".....",
                                           ".....", ".....", ".....", ".....", "....*"};
    const std::vector<double> draws = DrawsFor(rows);
    std::size_t next = 0;
    model::Window w([&] { return draws.at(next++); });
    StartGame(w, rows);
    ASSERT_EQ(w.game.safe_left, 49);
    EXPECT_EQ(w.game.gauge_progress, 150);
    EXPECT_EQ(w.game.beeps, 1);
    w.Press(model::Button::Left, 92 + 11, 2 + 11);  // cell (0, 0)
    w.Release(model::Button::Left, 92 + 11, 2 + 11);
    EXPECT_EQ(w.game.safe_left, 0);
    EXPECT_EQ(w.game.boxes, 1);
    EXPECT_FALSE(w.game.board_enabled);
    EXPECT_FALSE(w.game.timer_running);
    EXPECT_EQ(w.game.At(8, 3).number, 1);
    EXPECT_EQ(w.game.At(8, 3).colour, 127u);
    EXPECT_EQ(w.game.At(8, 2).number, 0);
    EXPECT_EQ(w.game.At(8, 2).colour, model::kWindowText);
    EXPECT_FALSE(w.game.At(9, 4).down);
    // Frozen: nothing more happens.
    w.Press(model::Button::Right, 92 + 4 * 22 + 5, 2 + 9 * 22 + 5);
    w.Release(model::Button::Right, 92 + 4 * 22 + 5, 2 + 9 * 22 + 5);
    EXPECT_EQ(w.game.At(9, 4).picture, model::Picture::None);
}

TEST(ReferenceModel, MineHitShowsMinesCrossesOutWrongMarkersAndShakesOncePerRow)
{
    std::vector<std::string> rows(15, ".....");
    rows[0] = "*....";
    rows[14] = "****.";
    const std::vector<double> draws = DrawsFor(rows);
    std::size_t next = 0;
    model::Window w([&] { return draws.at(next++); });
    StartGame(w, rows);
    const auto click = [&](model::Button b, int r, int c) {
        w.Press(b, 92 + c * 22 + 3, 2 + r * 22 + 3);
        w.Release(b, 92 + c * 22 + 3, 2 + r * 22 + 3);
    };
    click(model::Button::Right, 7, 2);   // a marker inside the empty region
    click(model::Button::Right, 14, 4);  // one that the flood fill does not reach
    click(model::Button::Right, 0, 0);   // and one on a mine
    click(model::Button::Left, 2, 2);    // opens the empty region and its ring
    ASSERT_TRUE(w.game.timer_running);
    EXPECT_EQ(w.game.At(7, 2).picture, model::Picture::None);
    EXPECT_EQ(w.game.At(7, 2).tag, model::kOpen);
    EXPECT_EQ(w.game.safe_left, 1);
    int rows_seen = 0;
    w.ArmSweepRow(14, [&] { rows_seen = 15; });
    click(model::Button::Left, 14, 0);
    EXPECT_EQ(rows_seen, 15);
    EXPECT_EQ(w.game.window_top, 108);  // 104 with bit 2 flipped 15 times
    EXPECT_EQ(w.game.At(0, 0).picture, model::Picture::Mine);
    EXPECT_EQ(w.game.At(0, 0).images, 1);
    EXPECT_TRUE(w.game.At(14, 0).down);
    EXPECT_FALSE(w.game.At(14, 1).down);
    EXPECT_EQ(w.game.At(14, 3).picture, model::Picture::Mine);
    EXPECT_EQ(w.game.At(14, 4).picture, model::Picture::WrongMarker);
    EXPECT_EQ(w.game.At(14, 4).images, 2);
    EXPECT_EQ(w.game.At(7, 2).picture, model::Picture::None);
    EXPECT_FALSE(w.game.timer_running);
    EXPECT_FALSE(w.game.board_enabled);
    EXPECT_EQ(w.game.beeps, 2);  // New game and the hit
    EXPECT_EQ(w.game.boxes, 0);
}

TEST(ReferenceModel, SelectorTakesPlainNumbersInRangeOnly)
{
    model::Selector columns{5, 35, 5, 15, ""};
    const std::vector<std::pair<std::string, int>> cases = {
        {"12", 12}, {"012", 12}, {"4", 12}, {"36", 12}, {"+7", 12}, {" 8", 12}, {"", 12},
        {std::string(40, '9'), 12}, {"0000000000000000000035", 35}, {"5", 5}};
    for (const auto& [text, expected] : cases) {
        columns.text = text;
        EXPECT_EQ(columns.Read(), expected) << "text \"" << text << "\"";
    }
    columns.text = "33";
    columns.Step(+1);
    EXPECT_EQ(columns.text, "35");
}
