// SPDX-License-Identifier: GPL-3.0-or-later
// The board panel draws its cells and hands them the mouse: one paint pass
// that redraws only the cells that changed, the cell under the pointer found
// at its place, the hover of flat cells, and the gauge that draws at once
// without taking the board's drawing along.

#include "tests/fixture.h"

#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cmath>

using namespace vcl;

namespace {

const std::vector<std::string> kBoard = {"*....", ".....", ".....", ".....", ".....",
                                         ".....", ".....", ".....", ".....", "....*"};

// Records the regions that a widget is asked to paint.
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
    std::vector<QRegion> regions;
};

// What the window shows on the screen: its backing store, as the platform
// has been given it.
QImage OnScreen(QWidget& window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// A cell drawn alone onto the board panel's face, at a device pixel ratio.
QImage CellAlone(const TSpeedButton& cell, int scale)
{
    QImage image(QSize(cell.Width(), cell.Height()) * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(ToQColor(clBtnFace));
    QPainter painter(&image);
    cell.Draw(painter);
    painter.end();
    image.setDevicePixelRatio(1);
    return image;
}

// The board panel as it paints itself, at a device pixel ratio.
QImage Panel(TPanel& panel, int scale)
{
    QImage image(panel.size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::magenta);
    panel.render(&image);
    image.setDevicePixelRatio(1);
    return image;
}

QRect Scaled(const QRect& r, int scale)
{
    return QRect(r.topLeft() * scale, r.size() * scale);
}

}  // namespace

TEST_F(FormTest, NewGamePaintsTheWholeBoardOnceInOnePass)
{
    Show();
    NewGame(35, 25);
    QCoreApplication::processEvents();
    PaintLog log(form->PnTt);
    NewGame(35, 25);
    QCoreApplication::processEvents();
    ASSERT_EQ(log.regions.size(), 1u);
    EXPECT_EQ(log.regions[0].boundingRect(), form->PnTt->rect());
    EXPECT_EQ(form->PnTt->Surface().LastPaintCount(), 35 * 25);
}

TEST_F(FormTest, ChangedCellIsPaintedAloneAndItsNeighboursStay)
{
    LayBoard(kBoard);
    Show();
    QCoreApplication::processEvents();
    const QImage before = OnScreen(*form);
    PaintLog log(form->PnTt);

    TSpeedButton& cell = *Cell(4, 2);
    Click(4, 2, Qt::RightButton);  // a marker
    QCoreApplication::processEvents();

    ASSERT_EQ(log.regions.size(), 1u);
    EXPECT_EQ(log.regions[0], QRegion(cell.BoundsRect()));
    EXPECT_EQ(form->PnTt->Surface().LastPaintCount(), 1);

    // On the screen the cell shows as it draws itself, and every other
    // pixel of the window is as it was.
    const QImage after = OnScreen(*form);
    ASSERT_EQ(after.size(), before.size());
    const QRect on_window = cell.BoundsRect().translated(form->PnTt->pos());
    EXPECT_EQ(after.copy(on_window), CellAlone(cell, 1));
    EXPECT_NE(after.copy(on_window), before.copy(on_window));
    int changed_elsewhere = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (!on_window.contains(x, y) && after.pixel(x, y) != before.pixel(x, y))
                ++changed_elsewhere;
    EXPECT_EQ(changed_elsewhere, 0);

    // A cell that latches and its neighbour that gets a number: the two,
    // and nothing between or around them.
    log.regions.clear();
    Cell(5, 2)->SetCaption("3");
    Cell(5, 3)->SetDown(true);
    QCoreApplication::processEvents();
    ASSERT_EQ(log.regions.size(), 1u);
    EXPECT_EQ(log.regions[0], QRegion(Cell(5, 2)->BoundsRect()) | QRegion(Cell(5, 3)->BoundsRect()));
    EXPECT_EQ(form->PnTt->Surface().LastPaintCount(), 2);
    const QImage latched = OnScreen(*form);
    for (const TSpeedButton* each : {Cell(5, 2), Cell(5, 3), Cell(4, 2), Cell(6, 3)})
        EXPECT_EQ(latched.copy(each->BoundsRect().translated(form->PnTt->pos())), CellAlone(*each, 1))
            << CellRow(*each) << ", " << CellColumn(*each);
}

TEST_F(FormTest, PanelDrawsEachCellAsItDrawsItselfAtScale1And2)
{
    LayBoard(kBoard);
    Show();
    Click(3, 3, Qt::RightButton);  // a marker
    Click(0, 0);                   // the mine: latched, checkerboard; the sweep shows the other
    for (const int scale : {1, 2}) {
        const QImage panel = Panel(*form->PnTt, scale);
        for (const auto& [r, c] : {std::pair{0, 0}, {3, 3}, {9, 4}, {5, 1}}) {
            const TSpeedButton& cell = *Cell(r, c);
            EXPECT_EQ(panel.copy(Scaled(cell.BoundsRect(), scale)), CellAlone(cell, scale))
                << "cell " << r << ", " << c << " at scale " << scale;
        }
    }
    // At scale 2 every pixel of the scale-1 drawing is a 2 × 2 block: the
    // checkerboard and the pictures stay crisp.
    const QImage one = Panel(*form->PnTt, 1);
    const QImage two = Panel(*form->PnTt, 2);
    for (const TSpeedButton* cell : {Cell(0, 0), Cell(3, 3)}) {
        const QRect r = cell->BoundsRect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
                    ASSERT_EQ(two.pixel(2 * x + d.x(), 2 * y + d.y()), one.pixel(x, y)) << x << ", " << y;
    }
}

// At every scale neighbouring cells share the device pixels between them:
// none of the board panel shows through between two raised cells, wherever
// the panel stands on the device's pixels.
TEST_F(FormTest, NeighbouringCellsTouchAtEveryScale)
{
    LayBoard(kBoard);
    Show();
    constexpr TColor kPanel = 0x00FF00;  // a colour no raised cell shows
    form->PnTt->SetColor(kPanel);
    const QRgb panel_colour = ToQColor(kPanel).rgb();
    QWidget& panel = form->PnTt->Widget();
    QRect board;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 5; ++c)
            board |= Cell(r, c)->BoundsRect();
    for (const double scale : {1.25, 4.0 / 3.0, 1.5, 1.75, 2.5, 3.0}) {
        for (const QPoint offset : {QPoint(0, 0), QPoint(1, 1)}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", panel at " << offset.x() << ", " << offset.y());
            const QSize size = panel.size() + QSize(offset.x(), offset.y());
            QImage image(QSize(std::ceil(size.width() * scale), std::ceil(size.height() * scale)),
                         QImage::Format_RGB32);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::magenta);
            panel.render(&image, offset);
            image.setDevicePixelRatio(1);
            // Every device pixel whose centre lies on the board.
            const QRectF on_device((board.topLeft() + offset) * scale, QSizeF(board.size()) * scale);
            int seams = 0;
            QPoint first;
            for (int y = int(std::ceil(on_device.top() - 0.5)); y + 0.5 < on_device.bottom(); ++y)
                for (int x = int(std::ceil(on_device.left() - 0.5)); x + 0.5 < on_device.right(); ++x)
                    if (image.pixel(x, y) == panel_colour && seams++ == 0)
                        first = QPoint(x, y);
            EXPECT_EQ(seams, 0) << "the first at " << first.x() << ", " << first.y();
        }
    }
}

TEST_F(FormTest, CellUnderThePointerIsFoundAtItsEdgesAndNotInTheInsets)
{
    NewGame(10, 10);
    LayBoard(kBoard);  // 5 × 10: column 5 hidden, columns 6 to 9 beyond the edge
    Show();
    ASSERT_EQ(form->PnTt->Width(), 114);
    ASSERT_FALSE(Cell(0, 5)->Visible());
    const struct {
        QPoint at;  // on the board panel
        int row, col;  // -1: no cell
    } cases[] = {
        {{1, 1}, -1, -1},     {{2, 2}, 0, 0},      {{23, 23}, 0, 0},   {{24, 2}, 0, 1},
        {{2, 24}, 1, 0},      {{23, 24}, 1, 0},    {{111, 13}, 0, 4},  {{112, 13}, -1, -1},
        {{113, 221}, -1, -1}, {{111, 221}, 9, 4},  {{13, 222}, -1, -1}, {{57, 112}, 5, 2},
        {{200, 13}, -1, -1},  {{-1, 13}, -1, -1},
    };
    for (const auto& c : cases) {
        const TGraphicControl* expected = c.row < 0 ? nullptr : Cell(c.row, c.col);
        EXPECT_EQ(form->PnTt->ControlAt(c.at), expected) << c.at.x() << ", " << c.at.y();

        // A right click there marks that cell and no other.
        std::vector<bool> marked_before;
        for (const auto& row : form->Cells)
            for (const TSpeedButton* cell : row)
                marked_before.push_back(!cell->Glyph().Empty());
        QTest::mouseClick(form->PnTt, Qt::RightButton, Qt::NoModifier, c.at);
        std::size_t i = 0;
        for (const auto& row : form->Cells) {
            for (const TSpeedButton* cell : row) {
                const bool toggled = marked_before[i++] != !cell->Glyph().Empty();
                EXPECT_EQ(toggled, cell == expected)
                    << "click at " << c.at.x() << ", " << c.at.y() << ": cell " << CellRow(*cell) << ", "
                    << CellColumn(*cell);
            }
        }
    }
}

TEST_F(FormTest, HoverOfFlatCellsFollowsThePointerAndEndsWhenItLeaves)
{
    form->CbLapos->SetChecked(true);
    LayBoard(kBoard);
    Show();
    QCoreApplication::processEvents();
    QWindow* window = form->windowHandle();
    const QPoint board = form->PnTt->pos();
    TSpeedButton& a = *Cell(3, 3);
    TSpeedButton& b = *Cell(3, 4);
    const QImage plain = CellAlone(a, 1);

    QTest::mouseMove(window, board + OnBoard(3, 3));
    EXPECT_TRUE(a.Hot());
    QCoreApplication::processEvents();
    const QRect a_on_window = a.BoundsRect().translated(board);
    const QImage hot = OnScreen(*form).copy(a_on_window);
    EXPECT_NE(hot, plain);  // the raised edge shows
    EXPECT_EQ(hot, CellAlone(a, 1));

    QTest::mouseMove(window, board + OnBoard(3, 4));
    EXPECT_FALSE(a.Hot());
    EXPECT_TRUE(b.Hot());
    QCoreApplication::processEvents();
    const QImage b_hot = OnScreen(*form).copy(b.BoundsRect().translated(board));
    EXPECT_EQ(OnScreen(*form).copy(a_on_window), plain);

    // Off the board, onto the settings panel: no cell stays hot, on the
    // screen either.
    QTest::mouseMove(window, QPoint(40, 100));
    EXPECT_FALSE(a.Hot());
    EXPECT_FALSE(b.Hot());
    QCoreApplication::processEvents();
    // A flat cell lets the panel show through (at the board's edge, its
    // bevel): what shows is the panel's own drawing, without the edge.
    const QImage left = OnScreen(*form).copy(b.BoundsRect().translated(board));
    EXPECT_EQ(left, Panel(*form->PnTt, 1).copy(b.BoundsRect()));
    EXPECT_NE(left, b_hot);

    // A board that freezes under the pointer keeps the hover: its cells are
    // enabled themselves, and go on following the pointer, on the screen
    // too, though the board takes no click.
    QTest::mouseMove(window, board + OnBoard(3, 3));
    ASSERT_TRUE(a.Hot());
    form->PnTt->SetEnabled(false);
    EXPECT_TRUE(a.Hot());
    QTest::mouseMove(window, board + OnBoard(3, 4));
    EXPECT_FALSE(a.Hot());
    EXPECT_TRUE(b.Hot());
    QCoreApplication::processEvents();
    EXPECT_EQ(OnScreen(*form).copy(b.BoundsRect().translated(board)), b_hot);
    EXPECT_EQ(OnScreen(*form).copy(a_on_window), plain);
    QTest::mouseMove(window, QPoint(40, 100));
    EXPECT_FALSE(b.Hot());
}

struct GaugePaceCase {
    const char* build;
    int ms_per_draw;  // how far the clock moves between two of the gauge's draws
    bool shown_before_the_loop;
};

void PrintTo(const GaugePaceCase& c, std::ostream* out)
{
    *out << c.build << " build";
}

class GaugePaceTest : public FormTest, public ::testing::WithParamInterface<GaugePaceCase> {
protected:
    void TearDown() override
    {
        TGauge::SetFrameClock({});
        FormTest::TearDown();
    }
};

// While New game builds the board, the gauge follows its rows: a build that
// keeps the message loop waiting for frames sends the gauge once a frame, a
// quick one leaves it to the window's next paint. The board is painted only
// by the message loop either way.
TEST_P(GaugePaceTest, TheBuildSendsTheGaugeAtMostOnceAFrame)
{
    const GaugePaceCase c = GetParam();
    LayBoard(kBoard);
    Show();
    form->Gauge1->SetProgress(form->Gauge1->MaxValue() / 3);
    QCoreApplication::processEvents();
    const QRect gauge(form->Gauge1->mapTo(form.get(), QPoint(0, 0)), form->Gauge1->size());
    const QRect marked = Cell(2, 2)->BoundsRect().translated(form->PnTt->pos());
    const QImage before = OnScreen(*form);
    Cell(2, 2)->SetGlyph(form->SbJel->Glyph());
    PaintLog board(form->PnTt);
    long long now = 1'000'000;
    TGauge::SetFrameClock([&] { return now += c.ms_per_draw; });
    const int redraws = form->Gauge1->RedrawCount();
    const int uploads = form->Gauge1->UploadCount();

    LayBoard(kBoard);

    const int drawn = form->Gauge1->RedrawCount() - redraws;
    ASSERT_GE(drawn, static_cast<int>(kBoard.size()));  // at least one a row
    // The first draw waits for a frame; each later one that comes a frame
    // after the last that was sent is sent.
    EXPECT_EQ(form->Gauge1->UploadCount() - uploads, c.shown_before_the_loop ? drawn - 1 : 0);
    const QImage now_shown = OnScreen(*form);
    const QImage full = form->Gauge1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(now_shown.copy(gauge), c.shown_before_the_loop ? full : before.copy(gauge));
    EXPECT_EQ(now_shown.copy(marked), before.copy(marked));
    EXPECT_TRUE(board.regions.empty());

    QCoreApplication::processEvents();
    EXPECT_FALSE(board.regions.empty());
    EXPECT_EQ(OnScreen(*form).copy(gauge), full);
}

INSTANTIATE_TEST_SUITE_P(Builds, GaugePaceTest,
                         ::testing::Values(GaugePaceCase{"quick", 0, false}, GaugePaceCase{"slow", 20, true}));
