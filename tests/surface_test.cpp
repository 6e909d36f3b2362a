// SPDX-License-Identifier: GPL-3.0-or-later
// The surface of windowless controls: the one rule for what shows where,
// the grid it lays them out in, and the keys that walk it, on a small board
// of speed buttons that is not the game's.

#include "vcl/board/grid.h"
#include "vcl/controls/form.h"
#include "vcl/controls/panel.h"
#include "vcl/controls/speedbutton.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

// A windowless control that is only a rectangle.
class Piece : public TWindowless {
public:
    explicit Piece(QRect rect) { rect_ = rect; }
    bool IsVisible() const override { return true; }
    void Draw(QPainter&) const override {}
};

TEST(GridTest, RowsAndColumnsOfTheCornersWithHolesAndOverlaps)
{
    // Given out of reading order: a 3 x 3 grid at a 10-pixel pitch without
    // its middle, and a second control in the top left corner, which stays.
    std::vector<std::unique_ptr<Piece>> pieces;
    const auto at = [&](int x, int y) {
        pieces.push_back(std::make_unique<Piece>(QRect(x, y, 10, 10)));
        return pieces.back().get();
    };
    Piece* bottom_right = at(20, 20);
    Piece* first = at(0, 0);
    Piece* top_right = at(20, 0);
    Piece* middle_left = at(0, 10);
    Piece* middle_right = at(20, 10);
    Piece* bottom_left = at(0, 20);
    Piece* top_middle = at(10, 0);
    Piece* bottom_middle = at(10, 20);
    Piece* over_first = at(0, 0);
    TGrid grid;
    std::vector<TWindowless*> controls;
    for (const auto& piece : pieces)
        controls.push_back(piece.get());
    grid.Build(controls);

    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.Columns(), 3);
    EXPECT_EQ(grid.Cells(), (std::vector<TWindowless*>{over_first, top_middle, top_right, middle_left, middle_right,
                                                        bottom_left, bottom_middle, bottom_right}));
    EXPECT_EQ(grid.At(0, 0), over_first);
    EXPECT_EQ(grid.At(1, 1), nullptr);
    EXPECT_EQ(grid.At(2, 1), bottom_middle);
    for (const auto& [row, column] : {std::pair(-1, 0), std::pair(0, -1), std::pair(3, 0), std::pair(0, 3)})
        EXPECT_EQ(grid.At(row, column), nullptr) << row << ", " << column;

    // Places: none for the control underneath, nor for one off the grid.
    const auto place = [&](const TWindowless& control) {
        const auto found = grid.PlaceOf(control);
        return found ? std::pair(found->row, found->column) : std::pair(-1, -1);
    };
    EXPECT_EQ(place(*bottom_middle), std::pair(2, 1));
    EXPECT_EQ(place(*middle_right), std::pair(1, 2));
    EXPECT_EQ(place(*first), std::pair(-1, -1));
    const Piece between(QRect(5, 5, 10, 10));
    const Piece beyond(QRect(30, 30, 10, 10));
    EXPECT_EQ(place(between), std::pair(-1, -1));
    EXPECT_EQ(place(beyond), std::pair(-1, -1));

    // Steps pass over the hole and stop at the edge.
    EXPECT_EQ(grid.Step(*middle_left, 0, 1), middle_right);
    EXPECT_EQ(grid.Step(*top_middle, 1, 0), bottom_middle);
    EXPECT_EQ(grid.Step(*middle_right, 0, -1), middle_left);
    EXPECT_EQ(grid.Step(*bottom_right, -1, 0), middle_right);
    EXPECT_EQ(grid.Step(*top_right, 0, 1), nullptr);
    EXPECT_EQ(grid.Step(*over_first, -1, 0), nullptr);
    EXPECT_EQ(grid.Step(*first, 0, 1), nullptr);
    // Far steps go to the last control before the edge, over the hole too;
    // at the edge there is none, and no step is the control itself.
    EXPECT_EQ(grid.Step(*top_middle, 1, 0, true), bottom_middle);
    EXPECT_EQ(grid.Step(*middle_left, 0, 1, true), middle_right);
    EXPECT_EQ(grid.Step(*bottom_right, 0, -1, true), bottom_left);
    EXPECT_EQ(grid.Step(*bottom_right, -1, 0, true), top_right);
    EXPECT_EQ(grid.Step(*top_right, 0, 1, true), nullptr);
    EXPECT_EQ(grid.Step(*middle_left, 0, 0, true), middle_left);
}

// A 3 x 3 board of flat speed buttons at a 22-pixel pitch on a panel,
// recording what their handlers see.
class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetAutoSize(true);
        panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(0, 0, 70, 70);
        for (int i = 0; i < 9; ++i) {
            auto* button = new TSpeedButton(form.get());
            button->SetParent(panel);
            button->SetBounds(2 + 22 * (i % 3), 2 + 22 * (i / 3), 22, 22);
            button->SetFlat(true);
            button->OnClick = [this, i](TObject*) { events.push_back("click " + std::to_string(i)); };
            button->OnMouseUp = [this, i](TObject*, TMouseButton b, TShiftState, int, int) {
                events.push_back((b == TMouseButton::mbLeft ? "up-left " : "up-other ") + std::to_string(i));
            };
            buttons.push_back(button);
        }
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    QPoint Middle(int i) const { return buttons[i]->BoundsRect().center(); }
    TSurface& Surface() { return panel->Surface(); }
    std::vector<TPointerTarget*> Cells() const
    {
        std::vector<TPointerTarget*> cells;
        for (TWindowless* cell : panel->Surface().Grid().Cells())
            cells.push_back(static_cast<TPointerTarget*>(cell));
        return cells;
    }
    std::vector<TPointerTarget*> Buttons(std::initializer_list<int> which) const
    {
        std::vector<TPointerTarget*> chosen;
        for (const int i : which)
            chosen.push_back(buttons[i]);
        return chosen;
    }
    // Runs a click that assistive technology asked for.
    void Ask(int i, TMouseButton button = TMouseButton::mbLeft)
    {
        Surface().RequestClick(*buttons[i], button);
        QCoreApplication::sendPostedEvents();
    }

    std::unique_ptr<TForm> form;
    TPanel* panel = nullptr;
    std::vector<TSpeedButton*> buttons;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// A control whose middle a later one covers shows nowhere: it is not on the
// grid, and neither a click asked for nor the mouse at its middle reaches
// it.
TEST_F(SurfaceTest, AControlCoveredAtItsMiddleShowsNowhere)
{
    auto* cover = new TSpeedButton(form.get());
    cover->SetParent(panel);
    cover->SetBounds(30, 30, 10, 10);  // over button 4's middle, (34, 34)
    cover->OnClick = [this](TObject*) { events.push_back("click cover"); };
    EXPECT_FALSE(Surface().Shows(*buttons[4]));
    EXPECT_TRUE(Surface().Shows(*cover));
    EXPECT_TRUE(Surface().Shows(*buttons[3]));
    EXPECT_EQ(Surface().Grid().PlaceOf(*buttons[4]), std::nullopt);
    Ask(4);
    EXPECT_TRUE(events.empty());
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, Middle(4));
    EXPECT_EQ(events, Events{"click cover"});
    events.clear();
    // Where the cover leaves it, button 4 is still there for the mouse.
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, Middle(4) + QPoint(-8, -8));
    EXPECT_EQ(events, (Events{"up-left 4", "click 4"}));
}

// The grid is made again as the controls change and as the panel is
// resized, however it is asked.
TEST_F(SurfaceTest, GridFollowsTheControlsAndThePanelsSize)
{
    EXPECT_EQ(Cells(), Buttons({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    buttons[4]->SetVisible(false);
    EXPECT_EQ(Cells(), Buttons({0, 1, 2, 3, 5, 6, 7, 8}));
    EXPECT_EQ(Surface().Grid().Columns(), 3);
    buttons[4]->SetVisible(true);
    buttons[1]->SetLeft(46);  // under button 2, which is later
    EXPECT_EQ(Cells(), Buttons({0, 2, 3, 4, 5, 6, 7, 8}));
    buttons[1]->SetLeft(24);
    // The bottom row's middles, at y = 57, fall beyond the edge.
    panel->SetHeight(50);
    EXPECT_EQ(Cells(), Buttons({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Surface().Grid().Rows(), 2);
    panel->SetHeight(70);
    EXPECT_EQ(Surface().Grid().Rows(), 3);
}

// A disabled button takes no pointer by its own setting: no press, no
// release, no hover, and no click asked for; its neighbours do.
TEST_F(SurfaceTest, ADisabledButtonTakesNoPointerNorClick)
{
    buttons[4]->SetEnabled(false);
    for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        QTest::mouseClick(panel, b, Qt::NoModifier, Middle(4));
    QTest::mouseMove(panel, Middle(4));
    EXPECT_FALSE(buttons[4]->Hot());
    Ask(4);
    Ask(4, TMouseButton::mbRight);
    EXPECT_TRUE(events.empty());
    QTest::mouseClick(panel, Qt::RightButton, Qt::NoModifier, Middle(5));
    Ask(3);
    EXPECT_EQ(events, (Events{"up-other 5", "up-left 3", "click 3"}));
}

// After a left release the hover is where the pointer is: on the button it
// was let go over.
TEST_F(SurfaceTest, HoverFollowsToTheButtonTheLeftButtonIsLetGoOver)
{
    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, Middle(0));
    QTest::mouseMove(panel, Middle(1));
    EXPECT_FALSE(buttons[1]->Hot());  // the held button keeps the pointer
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, Middle(1));
    EXPECT_TRUE(buttons[1]->Hot());
    EXPECT_FALSE(buttons[0]->Hot());
    EXPECT_EQ(events, Events{"up-left 0"});
}

// The board's keys: the arrows pass over a hidden button, keypad arrows
// count as arrows, and a focus button that goes while the panel keeps the
// focus is replaced by the first one at the next key.
TEST_F(SurfaceTest, KeysPassHolesAndStartAgainWhenTheFocusGoes)
{
    Surface().SetKeyboard(true);
    panel->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel->hasFocus());
    EXPECT_EQ(Surface().Focus(), buttons[0]);
    buttons[4]->SetVisible(false);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int focus;
    } moves[] = {
        {Qt::Key_Down, Qt::NoModifier, 3},   {Qt::Key_Right, Qt::NoModifier, 5}, {Qt::Key_Left, Qt::KeypadModifier, 3},
        {Qt::Key_Right, Qt::KeypadModifier, 5}, {Qt::Key_Up, Qt::NoModifier, 2}, {Qt::Key_Left, Qt::NoModifier, 1},
        {Qt::Key_Down, Qt::NoModifier, 7},   {Qt::Key_Down, Qt::NoModifier, 7},
    };
    for (const auto& move : moves) {
        QTest::keyClick(panel, move.key, move.modifiers);
        EXPECT_EQ(Surface().Focus(), buttons[move.focus]) << "to " << move.focus;
    }
    buttons[7]->SetVisible(false);
    EXPECT_EQ(Surface().Focus(), nullptr);
    QTest::keyClick(panel, Qt::Key_Right);
    EXPECT_EQ(Surface().Focus(), buttons[0]);
    QTest::keyClick(panel, Qt::Key_Space);
    EXPECT_EQ(events, (Events{"up-left 0", "click 0"}));
}

}  // namespace
