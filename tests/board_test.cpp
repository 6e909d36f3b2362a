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

// The rows and columns that cells lie in, whatever order they come in.
TEST(CellSpanTest, GrowsToTheFirstAndLastRowAndColumn)
{
    struct Case {
        std::vector<std::pair<int, int>> cells;
        int first_row, last_row, first_col, last_col;
    };
    const Case cases[] = {
        {{{4, 3}}, 4, 4, 3, 3},
        {{{4, 3}, {1, 2}, {5, 0}, {2, 7}}, 1, 5, 0, 7},
        {{{5, 7}, {0, 0}, {2, 3}}, 0, 5, 0, 7},
    };
    for (const Case& c : cases) {
        CellSpan span;
        for (const auto& [row, col] : c.cells)
            span.Add(row, col);
        EXPECT_EQ(std::vector<int>({span.first_row, span.last_row, span.first_col, span.last_col}),
                  std::vector<int>({c.first_row, c.last_row, c.first_col, c.last_col}))
            << c.cells.size() << " cells";
    }
}

// Two rules that only a smaller board after a larger one shows: the table
// keeps the larger board's cells, hidden beyond the edges, with their mines.
class SmallerBoardTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        // 15 columns, 15 rows; a mine on every cell beyond the 5 × 10 board.
        std::vector<std::string> large(15, std::string(15, '*'));
        for (int row = 0; row < 10; ++row)
            large[static_cast<std::size_t>(row)].replace(0, 5, ".....");
        LayBoard(large);
        Show();
    }
};

// A cell's neighbourhood ends at the board's edge, not at the table's: the
// hidden mines beside the last column and below the last row count for
// nothing, and the fill does not spill into them.
TEST_F(SmallerBoardTest, NeighbourhoodEndsAtTheBoardNotTheTable)
{
    LayBoard(std::vector<std::string>(10, "....."));
    Click(9, 4);  // the corner next to the hidden mines: nothing around it
    EXPECT_EQ(Cell(9, 4)->Caption(), "");
    EXPECT_EQ(Cell(0, 4)->Caption(), "");
    EXPECT_EQ(form->SafeLeft(), 0);
    ASSERT_EQ(boxes.size(), 1u);  // the win
    for (int row = 0; row < 15; ++row)
        for (int col = 0; col < 15; ++col)
            if (row >= 10 || col >= 5) {
                EXPECT_FALSE(Cell(row, col)->Down()) << row << ", " << col;
            }
}

// The sweep shows the mines of the board, row by row, and touches none of
// the hidden cells beyond it.
TEST_F(SmallerBoardTest, SweepWalksTheBoardNotTheTable)
{
    LayBoard({"*....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."});
    const int top = form->Top();
    Click(0, 0);
    EXPECT_EQ(Cell(0, 0)->Glyph(), form->SbBomb->Glyph());
    for (int row = 0; row < 15; ++row)
        for (int col = 0; col < 15; ++col)
            if (row >= 10 || col >= 5) {
                EXPECT_TRUE(Cell(row, col)->Glyph().Empty()) << row << ", " << col;
            }
    // Ten rows, ten jumps: the window ends where it started.
    EXPECT_EQ(form->Top(), top);
}
