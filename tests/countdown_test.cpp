// SPDX-License-Identifier: GPL-3.0-or-later
// The countdown and the pie gauge.

#include "tests/fixture.h"

#include <QPainter>

#include <cmath>
#include <numbers>
#include <stdexcept>

using namespace vcl;

namespace {

const std::vector<std::string> kBoard = {".....", ".....", "*****", ".....", ".....",
                                         ".....", ".....", ".....", ".....", "....*"};

class CountdownTest : public FormTest {
protected:
    void StartGame()
    {
        LayBoard(kBoard);  // 5 × 10: 150 ticks
        Show();
        Click(0, 0);  // opens the top two rows, starts the countdown
        ASSERT_TRUE(form->Timer1->Enabled());
        beeps.clear();
    }
    void Tick(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            form->Timer1Timer(form->Timer1);
    }
};

}  // namespace

TEST_F(CountdownTest, RunsOutThenFreezesATickLaterAndBlinksSilently)
{
    StartGame();
    Tick(149);
    EXPECT_EQ(form->Gauge1->Progress(), 1);
    Tick();
    EXPECT_EQ(form->Gauge1->Progress(), 0);
    // The tick that empties the gauge does not freeze the board yet.
    EXPECT_TRUE(form->PnTt->Enabled());
    EXPECT_TRUE(form->Gauge1->Visible());

    std::vector<bool> visible;
    for (int i = 0; i < 4; ++i) {
        Tick();
        visible.push_back(form->Gauge1->Visible());
        EXPECT_FALSE(form->PnTt->Enabled());
        EXPECT_TRUE(form->Timer1->Enabled());  // only New game stops it
    }
    EXPECT_EQ(visible, (std::vector<bool>{false, true, false, true}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(beeps.empty());
    EXPECT_EQ(form->Gauge1->Progress(), 0);

    // Frozen: a click opens nothing.
    Click(5, 0);
    EXPECT_EQ(Cell(5, 0)->Tag(), CellSafe);

    // New game stops it, refills the gauge and shows it.
    Tick();
    ASSERT_FALSE(form->Gauge1->Visible());
    LayBoard(kBoard);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_TRUE(form->Gauge1->Visible());
    EXPECT_EQ(form->Gauge1->Progress(), 150);
    EXPECT_TRUE(form->PnTt->Enabled());
}

TEST_F(CountdownTest, MineHitInTheLastSecondStopsItWithoutBlinking)
{
    StartGame();
    Tick(150);
    ASSERT_EQ(form->Gauge1->Progress(), 0);
    Click(2, 0);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_FALSE(form->PnTt->Enabled());
    EXPECT_TRUE(form->Gauge1->Visible());
}

TEST_F(CountdownTest, WinInTheLastSecondStopsIt)
{
    StartGame();
    Tick(150);
    Click(9, 0);  // opens every other safe cell
    ASSERT_EQ(form->SafeLeft(), 0);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_TRUE(form->Gauge1->Visible());
}

TEST_F(CountdownTest, GaugeKeepsTheTimeLeftAfterTheEnd)
{
    StartGame();
    Tick(40);
    Click(9, 4);
    EXPECT_EQ(form->Gauge1->Progress(), 110);
}

TEST_F(CountdownTest, GaugeIsDrawnAboutAHundredTimesAGameNotAtEveryTick)
{
    // 10 × 10: 200 ticks; the whole percentage changes every second tick.
    std::vector<std::string> rows(10, std::string(10, '.'));
    rows[2] = std::string(10, '*');
    LayBoard(rows);
    Show();
    Click(0, 0);
    const int before = form->Gauge1->RedrawCount();
    Tick(200);
    EXPECT_EQ(form->Gauge1->RedrawCount() - before, 100);
}

TEST(GaugePercent, CutTowardZero)
{
    TGauge gauge(nullptr);
    const struct {
        int max, progress, percent;
    } cases[] = {{200, 199, 99}, {150, 149, 99}, {200, 1, 0}, {200, 200, 100}, {150, 75, 50}, {600, 6, 1}, {0, 0, 0}};
    for (const auto& c : cases) {
        gauge.SetMaxValue(c.max);
        gauge.SetProgress(c.progress);
        EXPECT_EQ(gauge.PercentDone(), c.percent) << c.progress << " of " << c.max;
    }
}

TEST(GaugeRange, ProgressIsClampedAndAMaximumBelowTheMinimumRefused)
{
    TGauge gauge(nullptr);
    gauge.SetMaxValue(200);
    gauge.SetProgress(250);
    EXPECT_EQ(gauge.Progress(), 200);
    gauge.SetProgress(-5);
    EXPECT_EQ(gauge.Progress(), 0);
    gauge.SetProgress(180);
    gauge.SetMaxValue(25);  // lowers the progress with it
    EXPECT_EQ(gauge.Progress(), 25);
    EXPECT_THROW(gauge.SetMaxValue(-1), std::invalid_argument);
    EXPECT_EQ(gauge.MaxValue(), 25);
}

TEST(GaugeRedraw, OnlyWhenVisibleAndThePercentageChanges)
{
    TGauge gauge(nullptr);
    gauge.SetVisible(false);
    gauge.SetMaxValue(200);
    gauge.SetProgress(200);
    EXPECT_EQ(gauge.RedrawCount(), 0);  // hidden: not drawn
    gauge.SetVisible(true);
    gauge.SetProgress(199);  // 99 %
    gauge.SetProgress(198);  // still 99 %
    gauge.SetProgress(197);  // 98 %
    EXPECT_EQ(gauge.RedrawCount(), 2);
    gauge.SetMaxValue(300);  // a new maximum always draws
    EXPECT_EQ(gauge.RedrawCount(), 3);
}

namespace {

// The gauge drawn at a percentage, by default as the window shows it, 86 × 57.
QImage DrawPie(int percent, QSize size = QSize(86, 57))
{
    TGauge gauge(nullptr);
    gauge.resize(size);
    gauge.SetKind(TGaugeKind::gkPie);
    gauge.SetBackColor(clWindow);
    gauge.SetForeColor(clBtnText);
    gauge.SetMaxValue(100);
    gauge.SetProgress(percent);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    gauge.Draw(painter);
    return image;
}

enum Ink { Fore, Back, Face };

Ink InkAt(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    if (c == ToQColor(clBtnText))
        return Fore;
    if (c == ToQColor(clWindow))
        return Back;
    return Face;
}

}  // namespace

TEST(GaugePie, FilledClockwiseFromTwelveOClock)
{
    // Points well inside each quarter of the ellipse (centre 43, 28).
    const QPoint top_right(60, 15), bottom_right(60, 42), bottom_left(26, 42), top_left(26, 15);
    const struct {
        int percent;
        Ink tr, br, bl, tl;
    } cases[] = {
        {0, Back, Back, Back, Back},   {1, Back, Back, Back, Back},   {25, Fore, Back, Back, Back},
        {50, Fore, Fore, Back, Back},  {75, Fore, Fore, Fore, Back},  {100, Fore, Fore, Fore, Fore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << " %");
        const QImage pie = DrawPie(c.percent);
        EXPECT_EQ(InkAt(pie, top_right.x(), top_right.y()), c.tr);
        EXPECT_EQ(InkAt(pie, bottom_right.x(), bottom_right.y()), c.br);
        EXPECT_EQ(InkAt(pie, bottom_left.x(), bottom_left.y()), c.bl);
        EXPECT_EQ(InkAt(pie, top_left.x(), top_left.y()), c.tl);
        // Corners are outside the ellipse; its outline is in the fore colour.
        EXPECT_EQ(InkAt(pie, 0, 0), Face);
        EXPECT_EQ(InkAt(pie, 85, 56), Face);
        EXPECT_EQ(InkAt(pie, 0, 28), Fore);
        EXPECT_EQ(InkAt(pie, 43, 0), Fore);
    }
    // At 1 % a thin sliver right of 12 o'clock.
    const QImage sliver = DrawPie(1);
    EXPECT_EQ(InkAt(sliver, 44, 4), Fore);
    EXPECT_EQ(InkAt(sliver, 41, 4), Back);
    // An ellipse, not a circle: the whole width and height are used.
    const QImage full = DrawPie(100);
    EXPECT_EQ(InkAt(full, 2, 28), Fore);
    EXPECT_EQ(InkAt(full, 43, 55), Fore);
}

// Step by step the sector only grows, and it never reaches past the
// ellipse: what is filled at one percentage stays filled at the next, and
// what lies outside the ellipse keeps the face colour.
TEST(GaugePie, GrowsStepByStepInsideTheEllipse)
{
    for (const QSize size : {QSize(86, 57), QSize(40, 40), QSize(23, 17), QSize(200, 120)}) {
        const QImage empty = DrawPie(0, size);
        QImage before = empty;
        for (int percent = 1; percent <= 100; ++percent) {
            SCOPED_TRACE(testing::Message() << percent << " % on " << size.width() << " × " << size.height());
            const QImage now = DrawPie(percent, size);
            int lost = 0;
            int outside = 0;
            int filled = 0;
            for (int y = 0; y < now.height(); ++y) {
                for (int x = 0; x < now.width(); ++x) {
                    lost += InkAt(before, x, y) == Fore && InkAt(now, x, y) != Fore;
                    outside += InkAt(empty, x, y) == Face && InkAt(now, x, y) != Face;
                    filled += InkAt(now, x, y) == Fore && InkAt(before, x, y) != Fore;
                }
            }
            EXPECT_EQ(lost, 0);
            EXPECT_EQ(outside, 0);
            // On a small gauge a step may add no whole pixel.
            if (size.width() >= 86) {
                EXPECT_GT(filled, 0);
            }
            before = now;
        }
    }
}

TEST(GaugePie, EndPointRoundsToNearest)
{
    EXPECT_EQ(TGauge::PieEndPoint(25, 86, 57), QPoint(86, 28));
    EXPECT_EQ(TGauge::PieEndPoint(50, 86, 57), QPoint(43, 56));
    EXPECT_EQ(TGauge::PieEndPoint(75, 86, 57), QPoint(0, 28));
    EXPECT_EQ(TGauge::PieEndPoint(100, 86, 57), QPoint(43, 0));
    EXPECT_EQ(TGauge::PieEndPoint(1, 86, 57), QPoint(46, 0));
    // 12 %: A = 0.74π, (1 − cos A) × 43 = 72.4…, (1 − sin A) × 28 = 7.6…
    EXPECT_EQ(TGauge::PieEndPoint(12, 86, 57), QPoint(72, 8));
}

// The end point is the ellipse's point at (percent / 50 + 1 / 2) π, rounded to
// the nearest pixel, for every step and every size up to a screen's.
TEST(GaugePie, EndPointLiesOnTheEllipseAtEveryStep)
{
    int wrong = 0;
    for (int percent = 0; percent <= 100; ++percent) {
        const double angle = (percent / 50.0 + 0.5) * std::numbers::pi;
        for (int size = 0; size <= 4000; ++size) {
            const double c = size / 2;
            const QPoint expected(static_cast<int>(std::nearbyint((1 - std::cos(angle)) * c)),
                                  static_cast<int>(std::nearbyint((1 - std::sin(angle)) * c)));
            const QPoint got = TGauge::PieEndPoint(percent, size, size);
            if (got != expected && ++wrong <= 5)
                ADD_FAILURE() << percent << " % at " << size << " px: " << got.x() << "," << got.y()
                              << " against " << expected.x() << "," << expected.y();
        }
    }
    EXPECT_EQ(wrong, 0);
}
