// SPDX-License-Identifier: GPL-3.0-or-later
// New game: the cell table grows and its cells are reused, every cell is
// reset, the mines are drawn anew, and the countdown waits for the first
// opening.

#include "tests/fixture.h"

#include <set>

using namespace vcl;

namespace {

std::set<const TSpeedButton*> AllCells(const TForm1& form)
{
    std::set<const TSpeedButton*> cells;
    for (const auto& row : form.Cells)
        for (const TSpeedButton* cell : row)
            if (cell != nullptr)
                cells.insert(cell);
    return cells;
}

}  // namespace

TEST_F(FormTest, TableGrowsAndCellsAreReused)
{
    // 10 × 10: 100 cells, nothing beyond the board to hide.
    NewGame(10, 10);
    ASSERT_EQ(form->Cells.size(), 10u);
    ASSERT_EQ(form->Cells[0].size(), 10u);
    EXPECT_EQ(AllCells(*form).size(), 100u);
    EXPECT_EQ(form->PnTt->Width(), 224);
    EXPECT_EQ(form->PnTt->Height(), 224);
    EXPECT_EQ(form->Gauge1->MaxValue(), 200);
    EXPECT_EQ(form->Gauge1->Progress(), 200);
    EXPECT_EQ(BoardProblems(*form), "");
    const TSpeedButton* first = Cell(0, 0);

    // 20 × 10: every row grows to 20 entries; columns 10 to 19 are new.
    NewGame(20, 10);
    ASSERT_EQ(form->Cells.size(), 10u);
    for (const auto& row : form->Cells)
        ASSERT_EQ(row.size(), 20u);
    EXPECT_EQ(AllCells(*form).size(), 200u);
    EXPECT_EQ(Cell(0, 0), first);
    EXPECT_EQ(form->PnTt->Width(), 444);
    EXPECT_EQ(BoardProblems(*form), "");

    // Back to 10 × 10: the table keeps its size; column 10 is hidden with its
    // tags untouched; columns 11 to 19 are not visited and lie beyond the edge.
    std::vector<int> column10_tags, column15_tags;
    for (int r = 0; r < 10; ++r) {
        column10_tags.push_back(Cell(r, 10)->Tag());
        Cell(r, 15)->SetCaption("x");  // a mark that a visit would wipe
    }
    NewGame(10, 10);
    ASSERT_EQ(form->Cells[0].size(), 20u);
    EXPECT_EQ(AllCells(*form).size(), 200u);
    for (int r = 0; r < 10; ++r) {
        EXPECT_FALSE(Cell(r, 10)->Visible());
        EXPECT_EQ(Cell(r, 10)->Tag(), column10_tags[r]);
        EXPECT_TRUE(Cell(r, 15)->Visible());
        EXPECT_EQ(Cell(r, 15)->Caption(), "x");
        EXPECT_GE(Cell(r, 11)->Left(), form->PnTt->Width() + 20);
    }
    EXPECT_EQ(BoardProblems(*form), "");

    // 10 × 15: five new rows of 20 null entries; rows 10 to 14 get cells in
    // columns 0 to 10, column 10 hidden.
    NewGame(10, 15);
    ASSERT_EQ(form->Cells.size(), 15u);
    for (int r = 10; r < 15; ++r) {
        ASSERT_EQ(form->Cells[r].size(), 20u);
        for (int c = 0; c <= 10; ++c)
            ASSERT_NE(Cell(r, c), nullptr) << r << ", " << c;
        EXPECT_FALSE(Cell(r, 10)->Visible());
        for (int c = 11; c < 20; ++c)
            EXPECT_EQ(Cell(r, c), nullptr);
    }
    EXPECT_EQ(AllCells(*form).size(), 200u + 5 * 11);
    EXPECT_EQ(BoardProblems(*form), "");
}

TEST_F(FormTest, ExtraRowIsHiddenWhenTheBoardShrinksInRows)
{
    NewGame(10, 20);
    NewGame(10, 10);
    for (int c = 0; c < 10; ++c) {
        EXPECT_FALSE(Cell(10, c)->Visible());
        EXPECT_TRUE(Cell(11, c)->Visible());  // beyond the bottom edge
    }
    EXPECT_EQ(form->PnTt->Height(), 224);
    EXPECT_EQ(BoardProblems(*form), "");
}

TEST_F(FormTest, SmallestBoard)
{
    NewGame(5, 10);
    EXPECT_EQ(form->PnTt->Width(), 114);
    EXPECT_EQ(form->PnTt->Height(), 224);
    EXPECT_EQ(form->Gauge1->MaxValue(), 150);
    EXPECT_EQ(form->Gauge1->Progress(), 150);
}

TEST_F(FormTest, OneDrawPerBoardCellInRowOrderAboveMineChanceIsAMine)
{
    NewGame(20, 15);  // leaves cells in the extra row and column next time
    std::vector<double> draws(10 * 10, 0.5);
    draws[0] = 0.8;               // exactly the chance: safe
    draws[1] = 0.8000000000001;   // just above: a mine
    draws[12] = 0.99;             // (1, 2)
    draws[99] = 0.9;              // (9, 9)
    ScriptDraws(draws);
    NewGame(10, 10);
    // Every draw used, none for the hidden cells (a further draw would throw).
    EXPECT_EQ(Cell(0, 0)->Tag(), CellSafe);
    EXPECT_EQ(Cell(0, 1)->Tag(), CellMine);
    EXPECT_EQ(Cell(1, 2)->Tag(), CellMine);
    EXPECT_EQ(Cell(9, 9)->Tag(), CellMine);
    EXPECT_EQ(form->SafeLeft(), 97);
    EXPECT_EQ(BoardProblems(*form), "");
}

TEST_F(FormTest, BoardOfMinesOnlyLeavesNoSafeCell)
{
    ScriptDraws(std::vector<double>(50, 0.95));
    NewGame(5, 10);
    EXPECT_EQ(form->SafeLeft(), 0);
    EXPECT_EQ(BoardProblems(*form), "");
}

TEST_F(FormTest, BuildBeepsOnceHidesTheBoardAndFillsTheGaugeRowByRow)
{
    NewGame(10, 10);  // the gauge shows from the first game on
    beeps.clear();
    struct Seen {
        int progress, max;
        bool board_visible;
        std::size_t beeps;
    };
    std::vector<Seen> seen;
    const int redraws_before = form->Gauge1->RedrawCount();
    SetRandomSource([&] {
        seen.push_back({form->Gauge1->Progress(), form->Gauge1->MaxValue(), form->PnTt->Visible(), beeps.size()});
        return 0.1;
    });
    NewGame(10, 15);
    ASSERT_EQ(seen.size(), 150u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].progress, static_cast<int>(i / 10));
        EXPECT_EQ(seen[i].max, 15);
        EXPECT_FALSE(seen[i].board_visible);
        EXPECT_EQ(seen[i].beeps, 1u);
    }
    EXPECT_EQ(beeps, std::vector<unsigned>{0});
    // Drawn while it filled, not once per cell.
    const int redraws = form->Gauge1->RedrawCount() - redraws_before;
    EXPECT_GE(redraws, 15);
    EXPECT_LE(redraws, 20);
    EXPECT_TRUE(form->PnTt->Visible());
    EXPECT_EQ(form->Gauge1->Progress(), 250);
}

TEST_F(FormTest, NewGameInPlayResetsEveryCellAndStopsTheCountdown)
{
    LayBoard({"*....", "..*..", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....*"});
    Show();
    Click(9, 0);  // opens a region
    Click(0, 0, Qt::RightButton);
    Click(1, 2, Qt::RightButton);
    ASSERT_TRUE(form->Timer1->Enabled());
    ASSERT_TRUE(Cell(9, 0)->Down());
    ASSERT_FALSE(Cell(0, 0)->Glyph().Empty());

    ScriptDraws(std::vector<double>(50, 0.5));
    NewGame(5, 10);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_TRUE(form->PnTt->Enabled());
    EXPECT_TRUE(form->Gauge1->Visible());
    EXPECT_EQ(form->Gauge1->Progress(), 150);
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 5; ++c) {
            EXPECT_FALSE(Cell(r, c)->Down());
            EXPECT_TRUE(Cell(r, c)->Glyph().Empty());
            EXPECT_EQ(Cell(r, c)->Caption(), "");
        }
    }
    EXPECT_EQ(BoardProblems(*form), "");
}

TEST_F(FormTest, NewGameAfterTheEndMakesTheBoardTakeInputAndShowsTheGauge)
{
    NewGame(10, 10);
    // As the end of the time leaves it: frozen, the gauge blinked away.
    form->PnTt->SetEnabled(false);
    form->Gauge1->SetVisible(false);
    NewGame(10, 10);
    EXPECT_TRUE(form->PnTt->Enabled());
    EXPECT_TRUE(form->Gauge1->Visible());
}
