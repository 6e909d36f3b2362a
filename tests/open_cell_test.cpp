// SPDX-License-Identifier: GPL-3.0-or-later
// Opening cells: numbers, the flood fill, the win and the countdown's start.

#include "tests/fixture.h"

#include <chrono>
#include <thread>

#include <QTest>

using namespace vcl;

namespace {

// Ten rows of five cells without a mine. Tests copy it and put '*' where they want mines.
const std::vector<std::string> kEmpty5x10(10, ".....");

}  // namespace

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one that FormTest already has.
class MineCountTest : public FormTest, public ::testing::WithParamInterface<int> {};

// A cell shows how many of its neighbours hold mines, in count × 127 as
// 0x00BBGGRR.
TEST_P(MineCountTest, NumberInItsShadeOfRed)
{
    const int count = GetParam();
    // The eight neighbours of (1, 1) in row order; the first `count` of them get a mine. (1, 1)
    // itself is not in the list, so the click below always lands on a safe cell.
    const std::pair<int, int> around[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
    std::vector<std::string> rows = kEmpty5x10;
    for (int i = 0; i < count; ++i)
        rows[around[i].first][around[i].second] = '*';
    LayBoard(rows);
    Show();
    Click(1, 1);
    EXPECT_TRUE(Cell(1, 1)->Down());
    EXPECT_EQ(Cell(1, 1)->Tag(), CellOpen);
    EXPECT_EQ(Cell(1, 1)->Caption(), QString::number(count));
    EXPECT_EQ(Cell(1, 1)->Font().Color(), static_cast<TColor>(count * 127));
    const QColor shown = ToQColor(Cell(1, 1)->Font().Color());
    // Red is the low byte, so a product above 255 carries into green: 3 mines give 381 = 0x17D,
    // which is red 125 and green 1.
    EXPECT_EQ(shown.red(), (count * 127) & 0xFF);
    EXPECT_EQ(shown.green(), (count * 127) >> 8);
    EXPECT_EQ(shown.blue(), 0);
    // Only that cell opens.
    EXPECT_EQ(form->SafeLeft(), 50 - count - 1);
    EXPECT_EQ(BoardProblems(*form), "");
}

// Range leaves out its end, so the counts run from 1 to 8.
INSTANTIATE_TEST_SUITE_P(Counts, MineCountTest, ::testing::Range(1, 9));

TEST_F(FormTest, EightAroundIsRed248Green3AndOneIsRed127)
{
    // Eight mines ring (1, 1), and (8, 3) touches only the mine at (9, 4). The expected colours
    // are written out here, so they do not depend on the formula: 8 × 127 = 1016 = 0x3F8, red 0xF8
    // and green 3.
    LayBoard({"***..", "*.*..", "***..", ".....", ".....", ".....", ".....", ".....", ".....", "....*"});
    Show();
    Click(1, 1);
    Click(8, 3);
    EXPECT_EQ(ToQColor(Cell(1, 1)->Font().Color()), QColor(248, 3, 0));
    EXPECT_EQ(ToQColor(Cell(8, 3)->Font().Color()), QColor(127, 0, 0));
    EXPECT_EQ(Cell(8, 3)->Caption(), "1");
}

TEST_F(FormTest, FloodFillOpensTheEmptyRegionAndItsRingOnly)
{
    // The full row of mines cuts the board in two, so a fill from the top must not reach row 3.
    LayBoard({".....", ".....", "*****", ".....", ".....", ".....", ".....", ".....", ".....", "....."});
    Show();
    Click(0, 3, Qt::RightButton);  // a marker inside the region
    ASSERT_FALSE(Cell(0, 3)->Glyph().Empty());
    Click(0, 0);

    // The numbers of row 1: a middle cell touches three mines of row 2, an end cell only two.
    const char* ring[] = {"2", "3", "3", "3", "2"};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(Cell(0, c)->Tag(), CellOpen);
        EXPECT_EQ(Cell(0, c)->Caption(), "");
        EXPECT_EQ(Cell(1, c)->Tag(), CellOpen);
        EXPECT_EQ(Cell(1, c)->Caption(), ring[c]);
        EXPECT_EQ(Cell(2, c)->Tag(), CellMine);
        EXPECT_FALSE(Cell(2, c)->Down());
        EXPECT_EQ(Cell(3, c)->Tag(), CellSafe);
    }
    EXPECT_TRUE(Cell(0, 3)->Glyph().Empty());
    // 50 cells less 5 mines are 45 safe ones, and the fill opens rows 0 and 1. With 35 left the
    // game is not won, so no message box may appear.
    EXPECT_EQ(form->SafeLeft(), 45 - 10);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(BoardProblems(*form), "");
}

TEST_F(FormTest, ClickOnAnOpenedCellChangesNothing)
{
    LayBoard({"*....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....*"});
    Show();
    Click(0, 1);
    const int left = form->SafeLeft();
    // The second click must neither count the cell again nor let its button come up.
    Click(0, 1);
    EXPECT_EQ(form->SafeLeft(), left);
    EXPECT_EQ(Cell(0, 1)->Caption(), "1");
    EXPECT_TRUE(Cell(0, 1)->Down());
}

TEST_F(FormTest, FirstOpeningStartsTheCountdownAndLaterOnesDoNotRestartIt)
{
    // The three cells clicked below each touch two mines, so each opens alone and no fill can win
    // the game and stop the timer.
    LayBoard({"*.*.*", ".....", "*.*.*", ".....", ".....", ".....", ".....", ".....", ".....", "....*"});
    Show();
    ASSERT_FALSE(form->Timer1->Enabled());
    Click(0, 1);
    ASSERT_TRUE(form->Timer1->Enabled());
    ASSERT_GT(form->Timer1->RemainingTime(), 900);
    // Later openings keep the rhythm of the first: the next tick still comes
    // one second after it. (The wait runs no event, so no tick comes in it.)
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    Click(0, 3);
    Click(1, 0);
    // After at least 120 ms of sleep at most 880 ms should remain; a restart by a later click
    // would bring it back to nearly 1000. The limit of 900 leaves a little room for timer
    // rounding.
    EXPECT_LE(form->Timer1->RemainingTime(), 1000 - 100);
    EXPECT_GE(form->Timer1->RemainingTime(), 0);
}

TEST_F(FormTest, BoardWithoutMinesIsWonFromInsideTheFill)
{
    // A draw of 0.0 is below the mine chance, so all 875 cells are safe and a single click opens
    // the whole board.
    ScriptDraws(std::vector<double>(35 * 25, 0.0));
    NewGame(35, 25);
    Show();
    // Stays -1 if the message box never comes. The handler starts it at 0 and counts the open
    // cells while the box is up, which shows that the fill was complete and the board frozen
    // before the message.
    int open_at_box = -1;
    Application->SetMessageBoxHandler([&](const TMessageBoxRequest& request) {
        boxes.push_back(request);
        open_at_box = 0;
        for (const auto& row : form->Cells)
            for (const TSpeedButton* cell : row)
                open_at_box += cell->Tag() == CellOpen;
        EXPECT_FALSE(form->PnTt->Enabled());
        EXPECT_FALSE(form->Timer1->Enabled());
    });
    Click(24, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral(u"Gratulálok!"));
    EXPECT_EQ(open_at_box, 875);
    EXPECT_EQ(form->SafeLeft(), 0);
    EXPECT_FALSE(form->PnTt->Enabled());
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_EQ(BoardProblems(*form), "");
}

TEST_F(FormTest, WinMessageComesBeforeTheLastNumber)
{
    // After the fill from the far corner only (0, 1) is covered; it has two
    // mines around it.
    LayBoard({"*.*..", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."});
    Show();
    // The fill opens 47 of the 48 safe cells. It stops at (1, 0), (1, 1) and (1, 2), which show
    // numbers, and these are the only safe neighbours of (0, 1).
    Click(9, 4);
    ASSERT_EQ(form->SafeLeft(), 1);
    ASSERT_TRUE(boxes.empty());
    ASSERT_TRUE(form->Timer1->Enabled());

    // Differs from the empty caption, so "" below proves that the handler ran and found no number
    // yet.
    QString caption_at_box = "not shown";
    bool down_at_box = false;
    Application->SetMessageBoxHandler([&](const TMessageBoxRequest& request) {
        boxes.push_back(request);
        caption_at_box = Cell(0, 1)->Caption();
        down_at_box = Cell(0, 1)->Down();
    });
    Click(0, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(caption_at_box, "");
    EXPECT_TRUE(down_at_box);
    // The number is set only once the message box has returned.
    EXPECT_EQ(Cell(0, 1)->Caption(), "2");
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_FALSE(form->PnTt->Enabled());
}

TEST_F(FormTest, ClicksAfterTheWinDoNothing)
{
    LayBoard({"*....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."});
    Show();
    // With one mine in the far corner, this fill opens all 49 safe cells and wins at once.
    Click(9, 4);
    ASSERT_EQ(boxes.size(), 1u);
    // (0, 0) is the mine: on the frozen board a left click must not latch it and a right click
    // must not mark it.
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton})
        Click(0, 0, button);
    EXPECT_FALSE(Cell(0, 0)->Down());
    EXPECT_TRUE(Cell(0, 0)->Glyph().Empty());
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(beeps.size() == 1u);  // New game's only
}

TEST_F(FormTest, SafeLeftNeverGoesBelowZero)
{
    LayBoard({"*....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."});
    Show();
    form->SetSafeLeft(0);  // as if the count had already run out
    // (1, 1) touches the mine and opens alone. Its one opening would take the count from 0 to -1
    // if nothing held it at zero.
    Click(1, 1);
    EXPECT_EQ(form->SafeLeft(), 0);
    EXPECT_EQ(boxes.size(), 1u);  // at zero the game is won
}

TEST_F(FormTest, TagsOtherThanTheThreeAreHandled)
{
    LayBoard({"*....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."});
    Show();
    Cell(3, 3)->SetTag(7);  // beyond CellOpen: nothing at all
    // Calling the handler directly skips the mouse, so the button is not latched first as it would
    // be by a click.
    form->SbZurkClick(Cell(3, 3));
    EXPECT_FALSE(Cell(3, 3)->Down());
    Cell(4, 4)->SetTag(-1);  // below CellSafe: the mine branch, which needs a latched cell
    form->SbZurkClick(Cell(4, 4));
    // The mine at (0, 0) still has no picture, so the call did not reveal the mines.
    EXPECT_TRUE(Cell(0, 0)->Glyph().Empty());
    form->SbZurkClick(form->Timer1);  // not a cell
    // The timer would run if any of the three calls had counted as the first opening.
    EXPECT_FALSE(form->Timer1->Enabled());
}
