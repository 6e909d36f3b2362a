// SPDX-License-Identifier: GPL-3.0-or-later
// The mine hit: every mine and every wrong marker shown row by row while
// the window shakes, then the board freezes.

#include "tests/fixture.h"

#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace vcl;

namespace {

const std::vector<std::string> kBoard = {"*...*", ".....", "..*..", ".....", ".....",
                                         ".....", ".....", ".....", ".....", "*...."};

}  // namespace

TEST_F(FormTest, SweepShowsMinesAndWrongMarkersAndKeepsTheRest)
{
    LayBoard(kBoard);
    Show();
    Click(0, 1);                    // opened: "1"
    Click(0, 4, Qt::RightButton);   // marked mine
    Click(5, 2, Qt::RightButton);   // marked safe cell
    beeps.clear();
    const int left = form->SafeLeft();

    Click(2, 2);  // the mine

    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 5; ++c) {
            const TSpeedButton& cell = *Cell(r, c);
            SCOPED_TRACE(testing::Message() << "cell (" << r << ", " << c << ")");
            if (cell.Tag() == CellMine) {
                EXPECT_EQ(cell.Glyph().Image(), form->SbBomb->Glyph().Image());
                EXPECT_EQ(cell.NumGlyphs(), 1);
                EXPECT_EQ(cell.Down(), r == 2 && c == 2);
            } else if (r == 5 && c == 2) {
                EXPECT_EQ(cell.Glyph().Image(), form->SbNo->Glyph().Image());
                EXPECT_EQ(cell.NumGlyphs(), 2);
            } else {
                EXPECT_TRUE(cell.Glyph().Empty());
            }
        }
    }
    EXPECT_EQ(Cell(0, 1)->Caption(), "1");
    EXPECT_EQ(Cell(0, 1)->Tag(), CellOpen);
    EXPECT_EQ(form->SafeLeft(), left);
    EXPECT_FALSE(form->PnTt->Enabled());
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_EQ(beeps, std::vector<unsigned>{0});
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(BoardProblems(*form), "");

    // Frozen: neither button changes anything until New game.
    Click(1, 1);
    Click(1, 1, Qt::RightButton);
    EXPECT_EQ(Cell(1, 1)->Tag(), CellSafe);
    EXPECT_TRUE(Cell(1, 1)->Glyph().Empty());
    EXPECT_EQ(beeps.size(), 1u);
}

TEST_F(FormTest, MineAsTheFirstClickLeavesTheGaugeFull)
{
    LayBoard(kBoard);
    Show();
    Click(0, 0);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_FALSE(form->PnTt->Enabled());
    EXPECT_EQ(form->Gauge1->Progress(), 150);
    EXPECT_TRUE(form->Gauge1->Visible());
}

struct ShakeCase {
    int rows;
    int top;
    int final_top;
};

void PrintTo(const ShakeCase& c, std::ostream* out)
{
    *out << c.rows << " rows from top " << c.top;
}

class ShakeTest : public FormTest, public ::testing::WithParamInterface<ShakeCase> {};

// One jump of 4 pixels a row: back in place after an even number of rows.
TEST_P(ShakeTest, WindowEndsWhereTheRowCountSays)
{
    const ShakeCase c = GetParam();
    std::vector<std::string> rows(c.rows, std::string(10, '.'));
    rows[0][0] = '*';
    LayBoard(rows);
    Show();
    form->SetTop(c.top);
    Click(0, 0);
    EXPECT_EQ(form->Top(), c.final_top);
    EXPECT_EQ(form->Left(), 185);
}

INSTANTIATE_TEST_SUITE_P(Rows, ShakeTest,
                         ::testing::Values(ShakeCase{10, 104, 104}, ShakeCase{10, 100, 100},
                                           ShakeCase{15, 104, 108}, ShakeCase{15, 100, 96},
                                           ShakeCase{20, 104, 104}, ShakeCase{25, 104, 108},
                                           ShakeCase{25, 101, 97}));

TEST_F(FormTest, RowsAreShownOneByOneWithAJumpAfterEach)
{
    std::vector<std::string> rows(15, std::string(5, '.'));
    for (auto& row : rows)
        row[4] = '*';
    LayBoard(rows);
    Show();
    form->SetTop(104);

    // A zero-time timer runs once each time the sweep lets messages run.
    struct Seen {
        int top, mines_shown;
    };
    std::vector<Seen> seen;
    QTimer spy;
    spy.setInterval(0);
    QObject::connect(&spy, &QTimer::timeout, [&] {
        int shown = 0;
        for (int r = 0; r < 15; ++r)
            shown += !Cell(r, 4)->Glyph().Empty();
        seen.push_back({form->Top(), shown});
    });
    spy.start();
    Click(7, 4);
    spy.stop();

    ASSERT_EQ(seen.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(seen[i].mines_shown, i + 1);
        EXPECT_EQ(seen[i].top, i % 2 == 0 ? 108 : 104);
    }
}

TEST_F(FormTest, InputDuringTheSweepWaitsUntilTheBoardIsFrozen)
{
    std::vector<std::string> rows(10, std::string(5, '.'));
    rows[0][0] = '*';
    rows[9][4] = '*';
    LayBoard(rows);
    Show();

    // While the first rows are swept the player clicks another mine, a safe
    // cell, and presses Enter; nothing of it may run inside the sweep.
    int sweeps_seen = 0;
    bool clicked = false;
    QTimer player;
    player.setInterval(0);
    QObject::connect(&player, &QTimer::timeout, [&] {
        ++sweeps_seen;
        if (clicked)
            return;
        clicked = true;
        Click(9, 4);
        Click(5, 2, Qt::RightButton);
        QTest::keyClick(form->EdVsz, Qt::Key_Return);
        EXPECT_EQ(form->SafeLeft(), 48);  // nothing ran yet
        EXPECT_TRUE(Cell(5, 2)->Glyph().Empty());
    });
    player.start();
    beeps.clear();
    ScriptDraws(std::vector<double>(50, 0.5));  // for the New game that waits
    Click(0, 0);
    player.stop();
    // The sweep ran to its end undisturbed.
    EXPECT_EQ(sweeps_seen, 10);
    EXPECT_EQ(beeps, std::vector<unsigned>{0});
    EXPECT_FALSE(form->PnTt->Enabled());

    // Then the waiting input runs: the clicks fall on the frozen board, and
    // the New game after them is not frozen by the sweep that is over.
    QCoreApplication::processEvents();
    EXPECT_EQ(beeps.size(), 2u);
    EXPECT_TRUE(form->PnTt->Enabled());
    EXPECT_FALSE(Cell(9, 4)->Down());
    EXPECT_TRUE(Cell(5, 2)->Glyph().Empty());
    EXPECT_TRUE(Cell(0, 0)->Glyph().Empty());
    EXPECT_EQ(form->SafeLeft(), 50);
    EXPECT_EQ(BoardProblems(*form), "");
}

TEST_F(FormTest, TimerTicksStillRunDuringTheSweep)
{
    std::vector<std::string> rows(10, std::string(5, '.'));
    rows[2] = "*****";
    rows[9][4] = '*';
    LayBoard(rows);
    Show();
    Click(0, 0);  // opens the top two rows and starts the countdown
    ASSERT_TRUE(form->Timer1->Enabled());
    // A tick that falls due between two rows runs as any tick does.
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] { form->Timer1Timer(form->Timer1); });
    tick.start();
    const int before = form->Gauge1->Progress();
    Click(9, 4);
    tick.stop();
    EXPECT_EQ(form->Gauge1->Progress(), before - 10);
    EXPECT_FALSE(form->Timer1->Enabled());
}

// Defects of input during the sweep that the random play found, each as the
// shortest input that showed it.

namespace {

class InputDuringTheSweepTest : public NoMineFormTest {
protected:
    // New game on a 5 × 10 board with a mine at (9, 4), the window's top at
    // 104; the mine clicked, and `input` given after that row of the sweep.
    // Then pending input runs; New game in it gets a board without mines.
    void HitTheMineAndAfterRow(int row, const std::function<void()>& input)
    {
        std::vector<double> draws(50, 0.1);
        draws[49] = 0.9;
        draws.insert(draws.end(), 50, 0.1);
        ScriptDraws(draws);
        QTest::keyClick(window, Qt::Key_Return);
        form->SetTop(104);

        QTimer during;
        during.setInterval(0);
        int rows_seen = 0;
        QObject::connect(&during, &QTimer::timeout, [&] {
            if (!Application->InputHeld() || rows_seen++ != row)
                return;
            during.stop();
            input();
        });
        during.start();
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(92 + 4 * 22 + 11, 2 + 9 * 22 + 11));
        during.stop();
        QCoreApplication::processEvents();
        ASSERT_GT(rows_seen, row);
        ASSERT_EQ(form->Top(), 104);
        // New game, the mine hit, and the New game during the sweep.
        ASSERT_EQ(beeps.size(), 3u) << "the New game given during the sweep did not run";
    }
};

}  // namespace

// Found by random play (seed 725): a right click given while the mine sweep
// ran, after Return in the same sweep, marked the cell 4 pixels below the
// pointer when it was given after an odd number of rows. Here: a 5 × 10
// board with a mine at (9, 4), the window's top at 104, the mine clicked;
// after the first row, with the window at 108: Return, then the right button
// pressed and let go at (101, 21) in the window, over cell (0, 0), which
// reaches down to 23. After the sweep the window is back at 104 and New game
// lays out a board without mines; the release went by its screen position,
// taken where the window was when it was given, to cell (1, 0).
TEST_F(InputDuringTheSweepTest, RightClickDuringTheSweepMarksTheCellUnderThePointer)
{
    HitTheMineAndAfterRow(0, [&] {
        ASSERT_EQ(form->Top(), 108);
        QTest::keyClick(window, Qt::Key_Return);
        QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, QPoint(101, 21));
        QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, QPoint(101, 21));
    });
    EXPECT_FALSE(Cell(0, 0)->Glyph().Empty()) << "no marker on cell (0, 0), under the pointer";
    EXPECT_TRUE(Cell(1, 0)->Glyph().Empty()) << "a marker on cell (1, 0), 4 pixels below the pointer";
}

// Found while narrowing the one above: a click whose press and release were
// given back to back while the sweep ran (a quick click while the program is
// busy) was lost. Here: the same board and mine; after the second row, with
// the window where it ends: Return, then a left click at (101, 21), over cell
// (0, 0), press and release before the program takes either. After the
// sweep New game lays out a board without mines, and the click opens (0, 0)
// and with it the whole board. The held release had lost the position it was
// given with; right clicks and clicks on the New game button went the same
// way.
TEST_F(InputDuringTheSweepTest, ClickGivenAtOnceDuringTheSweepIsNotLost)
{
    HitTheMineAndAfterRow(1, [&] {
        ASSERT_EQ(form->Top(), 104);
        QTest::keyClick(window, Qt::Key_Return);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(101, 21));
    });
    EXPECT_EQ(Cell(0, 0)->Tag(), CellOpen) << "cell (0, 0), under the pointer, was not opened";
    EXPECT_TRUE(Cell(0, 0)->Down());
}
