// SPDX-License-Identifier: GPL-3.0-or-later
// The latching speed button under the mouse. A speed button has no window:
// the mouse goes to its panel, which hands it on.

#include "vcl/controls/form.h"
#include "vcl/controls/panel.h"
#include "vcl/controls/speedbutton.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

// Two buttons side by side on a panel of a form, recording what their
// handlers see.
class SpeedButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetAutoSize(true);
        panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(0, 0, 100, 50);
        for (int i = 0; i < 2; ++i) {
            auto* button = new TSpeedButton(form.get());
            button->SetParent(panel);
            button->SetBounds(2 + 22 * i, 2, 22, 22);
            button->SetGroupIndex(i + 1);
            button->OnClick = [this, i](TObject*) { Record("click", i); };
            button->OnMouseUp = [this, i](TObject*, TMouseButton b, TShiftState, int x, int y) {
                const char* name = b == TMouseButton::mbLeft ? "up-left" : b == TMouseButton::mbRight ? "up-right" : "up-middle";
                Record(name, i);
                last_xy = QPoint(x, y);
            };
            buttons.push_back(button);
        }
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // A point of button i, given in the button's own coordinates, on the
    // panel.
    QPoint On(int i, QPoint in_button = kInside) const { return buttons[i]->BoundsRect().topLeft() + in_button; }

    void Record(const char* what, int i)
    {
        events.push_back(std::string(what) + " " + std::to_string(i) + (buttons[i]->Down() ? " down" : " up"));
    }

    static constexpr QPoint kInside{11, 11};
    std::unique_ptr<TForm> form;
    TPanel* panel = nullptr;
    std::vector<TSpeedButton*> buttons;
    std::vector<std::string> events;
    QPoint last_xy;
};

using Events = std::vector<std::string>;

TEST_F(SpeedButtonTest, LeftClickRunsMouseUpThenLatchesThenClick)
{
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, On(0));
    EXPECT_EQ(events, (Events{"up-left 0 up", "click 0 down"}));
    EXPECT_TRUE(buttons[0]->Down());
    EXPECT_EQ(last_xy, kInside);

    // A latched button stays latched, and both handlers run again.
    events.clear();
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, On(0));
    EXPECT_EQ(events, (Events{"up-left 0 down", "click 0 down"}));
    EXPECT_TRUE(buttons[0]->Down());
}

TEST_F(SpeedButtonTest, ReleaseAwayFromThePressedButtonOnlyRunsMouseUp)
{
    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, On(0));
    EXPECT_TRUE(buttons[0]->Held());
    QTest::mouseMove(panel, On(0, QPoint(30, 11)));
    EXPECT_FALSE(buttons[0]->Held());  // drawn up while the pointer is away
    EXPECT_FALSE(buttons[1]->Held());
    QTest::mouseMove(panel, On(0));
    EXPECT_TRUE(buttons[0]->Held());  // and pushed in again when it is back
    QTest::mouseMove(panel, On(0, QPoint(30, 11)));
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, On(0, QPoint(30, 11)));  // over button 1
    EXPECT_EQ(events, Events{"up-left 0 up"});
    EXPECT_EQ(last_xy, QPoint(30, 11));  // in the pressed button's coordinates
    EXPECT_FALSE(buttons[0]->Down());
    EXPECT_FALSE(buttons[1]->Down());
}

TEST_F(SpeedButtonTest, RightAndMiddleButtonsOnlyRunMouseUpWhereReleased)
{
    QTest::mousePress(panel, Qt::RightButton, Qt::NoModifier, On(0));
    EXPECT_TRUE(events.empty());  // pressing runs nothing
    QTest::mouseRelease(panel, Qt::RightButton, Qt::NoModifier, On(0));
    QTest::mouseClick(panel, Qt::MiddleButton, Qt::NoModifier, On(0));
    EXPECT_EQ(events, (Events{"up-right 0 up", "up-middle 0 up"}));
    EXPECT_FALSE(buttons[0]->Down());

    // Pressed on one, let go over the other: the other's.
    events.clear();
    QTest::mousePress(panel, Qt::RightButton, Qt::NoModifier, On(0));
    QTest::mouseRelease(panel, Qt::RightButton, Qt::NoModifier, On(1));
    EXPECT_EQ(events, Events{"up-right 1 up"});
    // Let go outside every button: nobody's.
    events.clear();
    QTest::mousePress(panel, Qt::RightButton, Qt::NoModifier, On(0));
    QTest::mouseRelease(panel, Qt::RightButton, Qt::NoModifier, QPoint(80, 40));
    EXPECT_TRUE(events.empty());
    // Pressed on the panel beside them, let go over a button: the button's;
    // pressed and let go on the panel: nobody's.
    QTest::mousePress(panel, Qt::MiddleButton, Qt::NoModifier, QPoint(80, 40));
    QTest::mouseRelease(panel, Qt::MiddleButton, Qt::NoModifier, On(0, QPoint(11, 11)));
    QTest::mouseClick(panel, Qt::RightButton, Qt::NoModifier, QPoint(80, 40));
    EXPECT_EQ(events, Events{"up-middle 0 up"});

    // Pressed on another widget, which then receives the release: it goes
    // on to the panel of the button it is let go over.
    events.clear();
    auto* beside = new TPanel(form.get());
    beside->SetParent(form.get());
    beside->SetBounds(100, 0, 40, 50);
    QTest::mousePress(beside, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseRelease(beside, Qt::RightButton, Qt::NoModifier, On(1) - QPoint(100, 0));
    EXPECT_EQ(events, Events{"up-right 1 up"});
    EXPECT_EQ(last_xy, kInside);
    // And while the panel is disabled, to nobody.
    events.clear();
    panel->SetEnabled(false);
    QTest::mouseRelease(beside, Qt::MiddleButton, Qt::NoModifier, On(1) - QPoint(100, 0));
    EXPECT_TRUE(events.empty());
}

// Qt gives a right or middle release to the widget its press went down on;
// the release router hands it on to the button it is let go over.
TEST_F(SpeedButtonTest, ReleaseRouterHandsARightOrMiddleReleaseToTheButtonItIsLetGoOver)
{
    auto* beside = new TPanel(form.get());
    beside->SetParent(form.get());
    beside->SetBounds(100, 0, 40, 50);
    const struct {
        Qt::MouseButton button;
        Events events;
    } cases[] = {{Qt::RightButton, {"up-right 1 up"}}, {Qt::MiddleButton, {"up-middle 1 up"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.events.front());
        events.clear();
        last_xy = QPoint();
        QTest::mousePress(beside, c.button, Qt::NoModifier, QPoint(20, 20));
        QTest::mouseRelease(beside, c.button, Qt::NoModifier, On(1) - QPoint(100, 0));
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(last_xy, kInside);
        EXPECT_FALSE(buttons[1]->Down());
    }
}

// While the left button holds one button, a second left press (its release
// lost on the way) goes to no other button: the held one keeps the mouse
// until it is let go.
TEST_F(SpeedButtonTest, SecondLeftPressWhileOneIsHeldIsTakenByNoOtherButton)
{
    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, On(0));
    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, On(1));
    EXPECT_FALSE(buttons[1]->Held());
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, On(1));
    EXPECT_EQ(events, Events{"up-left 0 up"});  // button 0's, let go away from it
    EXPECT_FALSE(buttons[0]->Held());
    EXPECT_FALSE(buttons[0]->Down());
    EXPECT_FALSE(buttons[1]->Down());
}

// The hover of a flat button ends when it is hidden or disabled, or its
// panel or window is hidden, and does not come back when they are shown or
// enabled again until the pointer moves over it. (A disabled panel keeps it:
// its buttons follow the pointer by their own Enabled.)
TEST_F(SpeedButtonTest, HoverEndsWhenTheButtonIsHiddenOrDisabledOrThePanelHidden)
{
    for (TSpeedButton* button : buttons)
        button->SetFlat(true);
    const struct {
        const char* what;
        std::function<void(bool)> set;
    } cases[] = {
        {"button hidden", [this](bool on) { buttons[0]->SetVisible(on); }},
        {"button disabled", [this](bool on) { buttons[0]->SetEnabled(on); }},
        {"panel hidden", [this](bool on) { panel->SetVisible(on); }},
        {"window hidden", [this](bool on) {
             form->SetVisible(on);
             if (on) {
                 ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTest::mouseMove(panel, QPoint(80, 40));  // beside the buttons
        QTest::mouseMove(panel, On(0));
        ASSERT_TRUE(buttons[0]->Hot());
        c.set(false);
        EXPECT_FALSE(buttons[0]->Hot());
        c.set(true);
        EXPECT_FALSE(buttons[0]->Hot());
    }
}

TEST_F(SpeedButtonTest, DoubleClickCountsAsTwoClicks)
{
    // As a window system sends it: press, release, double click, release.
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, On(1));
    QTest::mouseDClick(panel, Qt::LeftButton, Qt::NoModifier, On(1));
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, On(1));
    EXPECT_EQ(events, (Events{"up-left 1 up", "click 1 down", "up-left 1 down", "click 1 down"}));
}

TEST_F(SpeedButtonTest, DownNeedsAGroupAndComesUpOnlyWithAllowAllUp)
{
    TSpeedButton& b = *buttons[0];
    b.SetDown(true);
    EXPECT_TRUE(b.Down());
    b.SetDown(false);
    EXPECT_TRUE(b.Down());  // AllowAllUp is off
    b.SetAllowAllUp(true);
    b.SetDown(false);
    EXPECT_FALSE(b.Down());
    b.SetAllowAllUp(false);

    b.SetGroupIndex(0);
    b.SetDown(true);
    EXPECT_FALSE(b.Down());
    events.clear();
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, On(0));
    EXPECT_FALSE(b.Down());
    EXPECT_EQ(events, (Events{"up-left 0 up", "click 0 up"}));
    // Setting Down runs no handler.
    b.SetGroupIndex(1);
    events.clear();
    b.SetDown(true);
    EXPECT_TRUE(events.empty());
}

TEST_F(SpeedButtonTest, LatchingReleasesTheOtherButtonOfTheSameGroupOnly)
{
    buttons[0]->SetDown(true);
    buttons[1]->SetDown(true);
    EXPECT_TRUE(buttons[0]->Down());  // different groups
    buttons[1]->SetGroupIndex(1);      // now the same group: the other comes up
    EXPECT_FALSE(buttons[0]->Down());
    EXPECT_TRUE(buttons[1]->Down());
}

TEST_F(SpeedButtonTest, DisabledParentStopsAllMouseInputAndKeepsTheLook)
{
    buttons[0]->SetDown(true);
    buttons[1]->SetCaption("3");
    const QImage before = panel->grab().toImage();
    panel->SetEnabled(false);
    EXPECT_TRUE(buttons[0]->Enabled());  // the button's own setting stays
    for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(panel, b, Qt::NoModifier, On(1));
        QTest::mouseClick(panel, b, Qt::NoModifier, QPoint(33, 11));
        // A double click as the window system sends it: press, release,
        // double click, release.
        QTest::mouseClick(panel, b, Qt::NoModifier, On(0));
        QTest::mouseDClick(panel, b, Qt::NoModifier, On(0));
        QTest::mouseRelease(panel, b, Qt::NoModifier, On(0));
    }
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(buttons[1]->Down());
    EXPECT_EQ(panel->grab().toImage(), before);
}

TEST_F(SpeedButtonTest, PressEndsWhenTheParentIsDisabledOrTheButtonHidden)
{
    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, On(0));
    panel->SetEnabled(false);
    EXPECT_FALSE(buttons[0]->Held());
    panel->SetEnabled(true);
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, On(0));
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(buttons[0]->Down());

    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, On(1));
    buttons[1]->SetVisible(false);
    buttons[1]->SetVisible(true);
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, On(1));
    EXPECT_TRUE(events.empty());

    // The panel hidden and shown again.
    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, On(1));
    panel->SetVisible(false);
    panel->SetVisible(true);
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, On(1));
    EXPECT_TRUE(events.empty());

    // A button disabled on its own in the middle of a press.
    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, On(0));
    buttons[0]->SetEnabled(false);
    buttons[0]->SetEnabled(true);
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, On(0));
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(buttons[0]->Held());

    // The next press goes as ever.
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, On(0));
    EXPECT_EQ(events, (Events{"up-left 0 up", "click 0 down"}));
}

TEST_F(SpeedButtonTest, ReleaseOverAPartOutsideTheParentIsNotOverTheButton)
{
    // A button that sticks out beyond its panel's edge is clicked only
    // where it shows.
    buttons[1]->SetLeft(90);
    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, On(1, QPoint(5, 5)));
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, On(1, QPoint(15, 5)));  // x = 105
    EXPECT_EQ(events, Events{"up-left 1 up"});
    EXPECT_FALSE(buttons[1]->Down());
}

TEST_F(SpeedButtonTest, ButtonUnderThePointerFollowsMovesRemovalAndTheParentsSize)
{
    // Moved over button 0: where they overlap the later one shows, and
    // the place it left is empty.
    buttons[1]->SetLeft(12);
    EXPECT_EQ(panel->ControlAt({8, 10}), buttons[0]);
    EXPECT_EQ(panel->ControlAt({20, 10}), buttons[1]);
    EXPECT_EQ(panel->ControlAt({40, 10}), nullptr);
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, {20, 10});
    EXPECT_EQ(events, (Events{"up-left 1 up", "click 1 down"}));
    events.clear();

    // Partly beyond the panel's lower edge, then shown as the panel grows
    // down past it.
    buttons[1]->SetBounds(70, 40, 22, 60);
    EXPECT_EQ(panel->ControlAt({75, 45}), buttons[1]);
    EXPECT_EQ(panel->ControlAt({75, 80}), nullptr);
    panel->SetHeight(100);
    EXPECT_EQ(panel->ControlAt({75, 80}), buttons[1]);
    EXPECT_EQ(panel->ControlAt({20, 10}), buttons[0]);

    // Gone: nothing is found or clicked there.
    delete buttons[1];
    buttons.pop_back();
    EXPECT_EQ(panel->ControlAt({75, 80}), nullptr);
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, {75, 80});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(panel->ControlAt({8, 10}), buttons[0]);
}

TEST_F(SpeedButtonTest, GlyphIsACopyAndSetsTheImageCount)
{
    QImage two(32, 16, QImage::Format_RGB32);
    two.fill(Qt::red);
    const TBitmap source(two);
    buttons[0]->SetGlyph(source);
    EXPECT_EQ(buttons[0]->NumGlyphs(), 2);
    EXPECT_EQ(buttons[0]->Glyph().Width(), 32);

    const struct {
        int w, h, count;
    } cases[] = {{16, 16, 1}, {48, 16, 3}, {64, 16, 4}, {80, 16, 1}, {20, 16, 1}};
    int expected = 2;
    for (const auto& c : cases) {
        QImage image(c.w, c.h, QImage::Format_RGB32);
        image.fill(Qt::blue);
        buttons[1]->SetNumGlyphs(2);
        buttons[1]->SetGlyph(TBitmap(image));
        // Not a whole multiple of the height: the count stays.
        expected = c.w % c.h == 0 ? c.count : 2;
        EXPECT_EQ(buttons[1]->NumGlyphs(), expected) << c.w << " × " << c.h;
    }
    // Clearing keeps the count and leaves no picture.
    buttons[0]->SetGlyph(TBitmap());
    EXPECT_TRUE(buttons[0]->Glyph().Empty());
    EXPECT_EQ(buttons[0]->NumGlyphs(), 2);
    EXPECT_EQ(source.Width(), 32);  // the source is untouched
}

}  // namespace
