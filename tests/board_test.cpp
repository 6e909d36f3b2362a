// SPDX-License-Identifier: GPL-3.0-or-later
// The board's vocabulary: where cells sit, their row and column from their
// position, and the neighbourhood of a cell.

#include "tests/fixture.h"

using namespace vcl;

TEST_F(FormTest, CellsSitOnTheGrid)
{
    NewGame(35, 25);
    EXPECT_EQ(Cell(0, 0)->Left(), 2);
    EXPECT_EQ(Cell(0, 0)->Top(), 2);
    EXPECT_EQ(Cell(0, 0)->GroupIndex(), 1);
    EXPECT_EQ(Cell(24, 34)->Left(), 750);
    EXPECT_EQ(Cell(24, 34)->Top(), 530);
    EXPECT_EQ(Cell(24, 34)->GroupIndex(), 1235);
    EXPECT_EQ(form->PnTt->Width(), 774);
    EXPECT_EQ(form->PnTt->Height(), 554);
    EXPECT_EQ(form->Gauge1->MaxValue(), 600);
    EXPECT_EQ(CellRow(*Cell(24, 34)), 24);
    EXPECT_EQ(CellColumn(*Cell(24, 34)), 34);
    EXPECT_EQ(BoardProblems(*form), "");
}

struct AroundCase {
    int row, col, rows, cols;
    Neighbourhood expected;
};

TEST(NeighbourhoodTest, ClampedToTheBoard)
{
    const AroundCase cases[] = {
        {0, 0, 10, 10, {0, 1, 0, 1}},      // corner: 4 cells
        {9, 9, 10, 10, {8, 9, 8, 9}},      // far corner
        {0, 5, 10, 10, {0, 1, 4, 6}},      // top edge: 6
        {5, 0, 10, 10, {4, 6, 0, 1}},      // left edge
        {5, 5, 10, 10, {4, 6, 4, 6}},      // inside: 9
        {3, 4, 10, 5, {2, 4, 3, 4}},       // last column of a 5-wide board
        {24, 34, 25, 35, {23, 24, 33, 34}},
    };
    for (const AroundCase& c : cases) {
        const Neighbourhood n = NeighbourhoodOf(c.row, c.col, c.rows, c.cols);
        EXPECT_EQ(n.first_row, c.expected.first_row) << c.row << ", " << c.col;
        EXPECT_EQ(n.last_row, c.expected.last_row) << c.row << ", " << c.col;
        EXPECT_EQ(n.first_col, c.expected.first_col) << c.row << ", " << c.col;
        EXPECT_EQ(n.last_col, c.expected.last_col) << c.row << ", " << c.col;
    }
}
