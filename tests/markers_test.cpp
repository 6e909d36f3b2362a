// SPDX-License-Identifier: GPL-3.0-or-later
// Markers: the right button puts the marker on a covered cell and takes it
// off again.

#include "tests/fixture.h"

#include <QTest>
#include <QWindow>

using namespace vcl;

namespace {

const std::vector<std::string> kBoard = {"*....", ".....", ".....", ".....", ".....",
                                         ".....", ".....", ".....", ".....", "...*."};

bool Marked(const TSpeedButton& cell)
{
    return !cell.Glyph().Empty();
}

}  // namespace

TEST_F(FormTest, RightClicksToggleTheMarkerOnCoveredCells)
{
    LayBoard(kBoard);
    Show();
    Click(0, 0, Qt::RightButton);  // a mine
    Click(5, 2, Qt::RightButton);  // a safe cell
    EXPECT_TRUE(Marked(*Cell(0, 0)));
    EXPECT_TRUE(Marked(*Cell(5, 2)));
    // The marker is a copy of the holder's picture, with its two images.
    EXPECT_EQ(Cell(5, 2)->Glyph().Image(), form->SbJel->Glyph().Image());
    EXPECT_EQ(Cell(5, 2)->NumGlyphs(), 2);
    EXPECT_FALSE(Cell(5, 2)->Down());

    Click(5, 2, Qt::RightButton);
    EXPECT_FALSE(Marked(*Cell(5, 2)));
    EXPECT_EQ(Cell(5, 2)->NumGlyphs(), 2);  // clearing keeps the count
    // Markers change no rule: nothing opens, no countdown, no win.
    EXPECT_EQ(form->SafeLeft(), 48);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_EQ(BoardProblems(*form), "");
}

TEST_F(FormTest, MarkerChangesOnReleaseOverTheCellOnly)
{
    LayBoard(kBoard);
    Show();
    QTest::mousePress(form->PnTt, Qt::RightButton, Qt::NoModifier, OnBoard(2, 2));
    EXPECT_FALSE(Marked(*Cell(2, 2)));
    QTest::mouseRelease(form->PnTt, Qt::RightButton, Qt::NoModifier, OnBoard(2, 2));
    EXPECT_TRUE(Marked(*Cell(2, 2)));
}

TEST_F(FormTest, MarkerRulesTable)
{
    const struct {
        const char* what;
        std::vector<std::pair<Qt::MouseButton, QPoint>> clicks;  // on cells (row, col) as (x = col, y = row)
        QPoint cell;
        bool marked;
        bool open;
    } cases[] = {
        {"right click on an opened cell", {{Qt::LeftButton, {1, 5}}, {Qt::RightButton, {1, 5}}}, {1, 5}, false, true},
        {"two right clicks", {{Qt::RightButton, {2, 6}}, {Qt::RightButton, {2, 6}}}, {2, 6}, false, false},
        {"left click on a marked safe cell", {{Qt::RightButton, {1, 1}}, {Qt::LeftButton, {1, 1}}}, {1, 1}, false, true},
        {"middle button", {{Qt::MiddleButton, {4, 4}}}, {4, 4}, false, false},
        {"after the mine hit", {{Qt::LeftButton, {0, 0}}, {Qt::RightButton, {2, 2}}}, {2, 2}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LayBoard(kBoard);
        Show();
        for (const auto& [button, at] : c.clicks)
            Click(at.y(), at.x(), button);
        const TSpeedButton& cell = *Cell(c.cell.y(), c.cell.x());
        EXPECT_EQ(Marked(cell), c.marked);
        EXPECT_EQ(cell.Tag() == CellOpen, c.open);
        EXPECT_EQ(BoardProblems(*form), "");
    }
}

TEST_F(FormTest, MarkedSafeCellOpenedByAClickCountsOff)
{
    LayBoard(kBoard);
    Show();
    Click(0, 1, Qt::RightButton);
    Click(0, 1);
    EXPECT_FALSE(Marked(*Cell(0, 1)));
    EXPECT_EQ(Cell(0, 1)->Caption(), "1");
    EXPECT_EQ(form->SafeLeft(), 47);
}

TEST_F(FormTest, AnyPictureOnACoveredCellComesOffWithARightClick)
{
    LayBoard(kBoard);
    Show();
    Cell(3, 3)->SetGlyph(form->SbNo->Glyph());
    Click(3, 3, Qt::RightButton);
    EXPECT_FALSE(Marked(*Cell(3, 3)));
}

TEST_F(FormTest, NoMarkersOnceTheTimeIsUp)
{
    LayBoard(kBoard);
    Show();
    Click(9, 0);
    for (int tick = 0; tick <= form->Gauge1->MaxValue(); ++tick)
        form->Timer1Timer(form->Timer1);
    ASSERT_FALSE(form->PnTt->Enabled());
    Click(0, 0, Qt::RightButton);
    EXPECT_FALSE(Marked(*Cell(0, 0)));
}

// Defects that the random play found, each as the shortest input that showed
// it, on a 5 × 10 board without mines.

namespace {

class RightReleaseTest : public NoMineFormTest {};

}  // namespace

// Found by random play (seed 3): after New game, the right button clicked on
// the gauge (at 51, 188 in the window) never returned, and the program died of
// a stack overflow: the panel under the gauge handed the release back to the
// gauge, which left it to the panel again. The middle button on the gauge and
// the right button on the New game button or the check box went round the
// same way. None of them changes anything.
TEST_F(RightReleaseTest, RightClickOnTheGaugeChangesNothing)
{
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(form->Gauge1->isVisible());
    const std::size_t beeps_before = beeps.size();
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, QPoint(51, 188));
    QTest::mouseClick(window, Qt::MiddleButton, Qt::NoModifier, QPoint(51, 188));
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, QPoint(44, 30));   // New game button
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, QPoint(20, 248));  // check box
    EXPECT_EQ(beeps.size(), beeps_before);
    EXPECT_EQ(form->Gauge1->Progress(), 150);
    EXPECT_FALSE(form->CbLapos->Checked());
    EXPECT_EQ(BoardProblems(*form), "");
}

// Found by random play (seed 36): the right button pressed on the settings
// panel (at 40, 262) and let go over cell (6, 1) (at 123, 153) left the cell
// without a marker. The release of the right button belongs to the cell where
// it is let go, wherever the button went down.
TEST_F(RightReleaseTest, RightButtonMarksTheCellWhereItIsLetGo)
{
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(84, 30));  // New game
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, QPoint(40, 262));
    QTest::mouseMove(window, QPoint(123, 153));
    QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, QPoint(123, 153));
    EXPECT_TRUE(Cell(6, 1)->Glyph().Image() == form->SbJel->Glyph().Image()) << "cell (6, 1) has no marker";

    // From the window's face between the two panels, too.
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, QPoint(89, 100));
    QTest::mouseMove(window, QPoint(101, 13));
    QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, QPoint(101, 13));
    EXPECT_TRUE(Cell(0, 0)->Glyph().Image() == form->SbJel->Glyph().Image()) << "cell (0, 0) has no marker";
}
