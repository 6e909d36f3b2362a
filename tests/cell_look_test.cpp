// SPDX-License-Identifier: GPL-3.0-or-later
// How a cell draws its picture and its number, up, latched, flat, frozen,
// on a screen that doubles every pixel, and on one that scales by a fraction.

#include "tests/fixture.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace vcl;

namespace {

const std::vector<std::string> kBoard = {"*....", ".....", ".....", ".....", ".....",
                                         ".....", ".....", ".....", ".....", "....*"};

// A cell drawn on its own, at a device pixel ratio of `scale`.
QImage Render(TSpeedButton& cell, int scale = 1)
{
    QImage image(QSize(cell.Width(), cell.Height()) * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::magenta);  // shows wherever the cell draws nothing
    QPainter painter(&image);
    cell.Draw(painter);
    painter.end();
    image.setDevicePixelRatio(1);
    return image;
}

// Checks that `picture`'s first 16 × 16 image stands at `origin` in `image`,
// its see-through pixels showing whatever `behind` says lies under them.
void ExpectPictureAt(const QImage& image, const TBitmap& picture, QPoint origin,
                     const std::function<bool(QPoint, QRgb)>& behind)
{
    const QRgb key = picture.TransparentColor();
    int drawn = 0, see_through = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QRgb want = picture.Image().pixel(x, y);
            const QRgb got = image.pixel(origin.x() + x, origin.y() + y);
            if (want == key) {
                ++see_through;
                EXPECT_TRUE(behind(origin + QPoint(x, y), got)) << "see-through pixel " << x << ", " << y << " drawn as " << std::hex << got;
            } else {
                ++drawn;
                EXPECT_EQ(got, want) << "pixel " << x << ", " << y;
            }
        }
    }
    EXPECT_GT(drawn, 0);
    EXPECT_GT(see_through, 0);
}

bool IsFace(QPoint, QRgb c)
{
    return c == ToQColor(clBtnFace).rgb();
}

// A latched face: the button face where x + y is even, the highlight where it
// is odd.
bool IsCheckerboard(QPoint p, QRgb c)
{
    return c == ToQColor((p.x() + p.y()) % 2 == 0 ? clBtnFace : clBtnHighlight).rgb();
}


// A cell drawn at a device pixel ratio that may be a fraction, `offset`
// logical pixels from the image's corner, as a cell stands on its panel.
QImage RenderAt(TSpeedButton& cell, double scale, QPoint offset)
{
    const QSize size = QSize(cell.Width() + offset.x(), cell.Height() + offset.y());
    QImage image(QSize(std::ceil(size.width() * scale), std::ceil(size.height() * scale)), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    painter.translate(offset);
    cell.Draw(painter);
    painter.end();
    image.setDevicePixelRatio(1);
    return image;
}

// Whether `picture`'s first image stands in `image` with its top-left
// device pixel at `at`, every picture pixel an n × n block of its colour and
// every see-through one showing what `behind` accepts.
bool BlocksAt(const QImage& image, const TBitmap& picture, QPoint at, int n,
              const std::function<bool(QPoint, QRgb)>& behind)
{
    const QRgb key = picture.TransparentColor();
    for (int y = 0; y < 16 * n; ++y) {
        for (int x = 0; x < 16 * n; ++x) {
            const QPoint p = at + QPoint(x, y);
            if (!image.rect().contains(p))
                return false;
            const QRgb want = picture.Image().pixel(x / n, y / n);
            const QRgb got = image.pixel(p);
            if (want == key ? !behind(p, got) : got != want)
                return false;
        }
    }
    return true;
}

// Where `picture` stands as whole n × n blocks near the device pixel that
// centres it on `centre`; every place within two device pixels that fits.
std::vector<QPoint> FindBlocks(const QImage& image, const TBitmap& picture, int n, QPointF centre,
                               const std::function<bool(QPoint, QRgb)>& behind)
{
    const QPoint guess(std::lround(centre.x() - 8 * n), std::lround(centre.y() - 8 * n));
    std::vector<QPoint> found;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (BlocksAt(image, picture, guess + QPoint(dx, dy), n, behind))
                found.push_back(guess + QPoint(dx, dy));
    return found;
}

bool IsFaceOrHighlight(QPoint, QRgb c)
{
    return c == ToQColor(clBtnFace).rgb() || c == ToQColor(clBtnHighlight).rgb();
}

bool IsMagenta(QPoint, QRgb c)
{
    return c == QColor(Qt::magenta).rgb();
}

}  // namespace

TEST_F(FormTest, MineOnACoveredCellStandsAt3x3WithItsPurpleSeeThrough)
{
    LayBoard(kBoard);
    Show();
    TSpeedButton& cell = *Cell(9, 4);
    cell.SetGlyph(form->SbBomb->Glyph());
    const QImage image = Render(cell);
    ExpectPictureAt(image, form->SbBomb->Glyph(), {3, 3}, IsFace);
    // The purple inside the outline too.
    for (const QPoint p : {QPoint(5, 12), QPoint(10, 13), QPoint(10, 14)})
        EXPECT_TRUE(IsFace(QPoint(3, 3) + p, image.pixel(QPoint(3, 3) + p))) << p.x() << ", " << p.y();
}

TEST_F(FormTest, ClickedMineIsLatchedAndItsPictureMovesTo4x4)
{
    LayBoard(kBoard);
    Show();
    Click(0, 0);
    TSpeedButton& cell = *Cell(0, 0);
    ASSERT_TRUE(cell.Down());
    ExpectPictureAt(Render(cell), form->SbBomb->Glyph(), {4, 4}, IsCheckerboard);
}

TEST_F(FormTest, MarkerShowsOnlyItsFirstImageAlsoOnAFrozenBoard)
{
    LayBoard(kBoard);
    Show();
    Click(5, 2, Qt::RightButton);
    TSpeedButton& cell = *Cell(5, 2);
    ExpectPictureAt(Render(cell), form->SbJel->Glyph(), {3, 3}, IsFace);
    form->PnTt->SetEnabled(false);
    ExpectPictureAt(Render(cell), form->SbJel->Glyph(), {3, 3}, IsFace);
    // Only a cell disabled itself would show the second, grey image.
    cell.SetEnabled(false);
    const QImage grey = Render(cell);
    EXPECT_NE(grey.pixel(3 + 7, 3 + 8), form->SbJel->Glyph().Image().pixel(7, 8));
}

TEST_F(FormTest, MarkedMineTurnsIntoTheWholeMine)
{
    LayBoard(kBoard);
    Show();
    Click(9, 4, Qt::RightButton);
    Click(0, 0);  // the sweep puts the mine picture on the marked mine
    TSpeedButton& cell = *Cell(9, 4);
    EXPECT_EQ(cell.NumGlyphs(), 1);
    ExpectPictureAt(Render(cell), form->SbBomb->Glyph(), {3, 3}, IsFace);
}

TEST_F(FormTest, FlatCellShowsThePanelThroughItsPicture)
{
    form->CbLapos->SetChecked(true);
    LayBoard(kBoard);
    Show();
    Click(5, 2, Qt::RightButton);
    TSpeedButton& cell = *Cell(5, 2);
    ASSERT_TRUE(cell.Flat());
    const QImage image = Render(cell);
    // Nothing drawn but the picture: the test's magenta shows around it.
    EXPECT_EQ(image.pixel(0, 0), QColor(Qt::magenta).rgb());
    EXPECT_EQ(image.pixel(21, 21), QColor(Qt::magenta).rgb());
    ExpectPictureAt(image, form->SbJel->Glyph(), {3, 3}, [](QPoint, QRgb c) { return c == QColor(Qt::magenta).rgb(); });
}

TEST_F(FormTest, NumberIsCentredInItsColour)
{
    LayBoard(kBoard);
    Show();
    Click(0, 1);
    TSpeedButton& cell = *Cell(0, 1);
    const TSpeedButton::Placement placement = cell.ContentPlacement();
    ASSERT_TRUE(placement.glyph.isEmpty());
    const QFontMetrics metrics(cell.Font().ToQFont());
    const int w = 18, h = 18;  // inside the 2-pixel frame
    const int text_width = metrics.horizontalAdvance("1");
    // Latched: one pixel right and down.
    EXPECT_EQ(placement.caption.topLeft(),
              QPoint(2 + (w - text_width + 1) / 2 + 1, 2 + (h - metrics.height() + 1) / 2 + 1));

    // Pixels in the number's colour lie only inside its box.
    const QImage image = Render(cell);
    const QRgb ink = ToQColor(127).rgb();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == ink) {
                ++inked;
                EXPECT_TRUE(placement.caption.contains(x, y)) << x << ", " << y;
            }
    EXPECT_GT(inked, 0);
}

// The face of a cell as the pointer and the left button meet it: its frame
// (what its top-left and bottom-right corner pixels show, none on a flat cell
// that is up and away from the pointer) and what lies just inside the frame.
// A raised cell has no hover edge and keeps its checkerboard under the
// pointer; a flat one under the pointer shows the raised edge, and a latched
// flat one shows its sunken edge without the checkerboard there.
TEST_F(FormTest, FaceFollowsThePointerTheHeldButtonAndTheLatch)
{
    enum class Inside { Face, Checkerboard, SeeThrough };
    struct Look {
        const char* state;
        bool flat;
        std::optional<TColor> top_left, bottom_right;
        Inside inside;
    };
    const Look looks[] = {
        {"up", false, clBtnHighlight, cl3DDkShadow, Inside::Face},
        {"up, pointer over", false, clBtnHighlight, cl3DDkShadow, Inside::Face},
        {"held", false, cl3DDkShadow, clBtnHighlight, Inside::Face},
        {"held, pointer away", false, clBtnHighlight, cl3DDkShadow, Inside::Face},
        {"latched, pointer over", false, cl3DDkShadow, clBtnHighlight, Inside::Checkerboard},
        {"latched", false, cl3DDkShadow, clBtnHighlight, Inside::Checkerboard},
        {"up", true, std::nullopt, std::nullopt, Inside::SeeThrough},
        {"up, pointer over", true, clBtnHighlight, clBtnShadow, Inside::SeeThrough},
        {"held", true, clBtnShadow, clBtnHighlight, Inside::SeeThrough},
        {"held, pointer away", true, std::nullopt, std::nullopt, Inside::SeeThrough},
        {"latched, pointer over", true, clBtnShadow, clBtnHighlight, Inside::SeeThrough},
        {"latched", true, clBtnShadow, clBtnHighlight, Inside::Checkerboard},
    };
    const QRgb magenta = QColor(Qt::magenta).rgb();
    const auto expect = [&](const Look& look, TSpeedButton& cell) {
        SCOPED_TRACE(testing::Message() << (look.flat ? "flat" : "raised") << " cell, " << look.state);
        const QImage image = Render(cell);
        const QPoint far(image.width() - 1, image.height() - 1);
        EXPECT_EQ(image.pixel(0, 0), look.top_left ? ToQColor(*look.top_left).rgb() : magenta);
        EXPECT_EQ(image.pixel(far), look.bottom_right ? ToQColor(*look.bottom_right).rgb() : magenta);
        const int frame = look.flat ? 1 : 2;
        for (const QPoint p : {QPoint(frame, frame), QPoint(frame + 1, frame), QPoint(frame, frame + 1)}) {
            const QRgb got = image.pixel(p);
            switch (look.inside) {
            case Inside::Face: EXPECT_TRUE(IsFace(p, got)) << p.x() << ", " << p.y(); break;
            case Inside::Checkerboard: EXPECT_TRUE(IsCheckerboard(p, got)) << p.x() << ", " << p.y(); break;
            case Inside::SeeThrough: EXPECT_EQ(got, magenta) << p.x() << ", " << p.y(); break;
            }
        }
    };

    for (const bool flat : {false, true}) {
        form->CbLapos->SetChecked(flat);
        LayBoard(kBoard);
        Show();
        QWindow* window = form->windowHandle();
        const QPoint away(40, 100);  // on the settings panel
        const QPoint on = form->PnTt->pos() + OnBoard(0, 1);  // a 1, beside the mine
        TSpeedButton& cell = *Cell(0, 1);
        ASSERT_EQ(cell.Flat(), flat);
        const Look* look = flat ? looks + 6 : looks;

        QTest::mouseMove(window, away);
        expect(*look++, cell);
        QTest::mouseMove(window, on);
        ASSERT_TRUE(cell.Hot());
        expect(*look++, cell);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, on);
        ASSERT_TRUE(cell.Held());
        expect(*look++, cell);
        // Held, the pointer away from it: drawn up. Let go there: no click.
        QTest::mouseMove(window, away);
        ASSERT_FALSE(cell.Held());  // pushed in only under the pointer
        expect(*look++, cell);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, away);
        ASSERT_FALSE(cell.Down());
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, on);
        ASSERT_TRUE(cell.Down());
        ASSERT_TRUE(cell.Hot());
        expect(*look, cell);
        // The board freezes under the pointer: every cell keeps its look.
        form->PnTt->SetEnabled(false);
        expect(*look++, cell);
        form->PnTt->SetEnabled(true);
        QTest::mouseMove(window, away);
        ASSERT_FALSE(cell.Hot());
        expect(*look++, cell);
    }
}

TEST_F(FormTest, PicturesStayCrispWhenTheScreenDoublesEveryPixel)
{
    LayBoard(kBoard);
    Show();
    Click(5, 2, Qt::RightButton);
    TSpeedButton& cell = *Cell(5, 2);
    const QImage one = Render(cell, 1);
    const QImage two = Render(cell, 2);
    ASSERT_EQ(two.size(), QSize(44, 44));
    // Every pixel of the picture becomes a 2 × 2 block of the same colour.
    for (int y = 3; y < 19; ++y) {
        for (int x = 3; x < 19; ++x) {
            const QRgb c = one.pixel(x, y);
            EXPECT_EQ(two.pixel(2 * x, 2 * y), c) << x << ", " << y;
            EXPECT_EQ(two.pixel(2 * x + 1, 2 * y), c) << x << ", " << y;
            EXPECT_EQ(two.pixel(2 * x, 2 * y + 1), c) << x << ", " << y;
            EXPECT_EQ(two.pixel(2 * x + 1, 2 * y + 1), c) << x << ", " << y;
        }
    }
}

namespace {

// A device pixel ratio, and where the cell stands in logical pixels: at a
// fraction, a cell one pixel from the corner starts inside a device pixel.
struct Ratio {
    const char* name;
    double scale;
    QPoint offset;
    int block;  // device pixels a picture pixel becomes
};

void PrintTo(const Ratio& ratio, std::ostream* out)
{
    *out << ratio.scale << " at " << ratio.offset.x() << ", " << ratio.offset.y();
}

class FractionalRatioTest : public FormTest, public ::testing::WithParamInterface<Ratio> {
protected:
    // Checks that the cell's picture stands in `image` as even blocks, at one
    // place only, centred on where the picture's logical square lies to within
    // half a device pixel.
    void ExpectEvenBlocksCentred(const QImage& image, const TSpeedButton& cell, const TBitmap& picture,
                                 QPoint cell_at, const std::function<bool(QPoint, QRgb)>& behind)
    {
        const Ratio& ratio = GetParam();
        const QPointF centre = (QRectF(cell.ContentPlacement().glyph).center() + cell_at) * ratio.scale;
        const std::vector<QPoint> found = FindBlocks(image, picture, ratio.block, centre, behind);
        ASSERT_EQ(found.size(), 1u) << "places where the picture stands as " << ratio.block << " x " << ratio.block
                                    << " blocks near " << centre.x() << ", " << centre.y();
        const QPointF middle = QPointF(found[0]) + QPointF(8, 8) * ratio.block;
        EXPECT_LE(std::abs(middle.x() - centre.x()), 0.5) << middle.x() << " vs " << centre.x();
        EXPECT_LE(std::abs(middle.y() - centre.y()), 0.5) << middle.y() << " vs " << centre.y();
    }
};

}  // namespace

TEST_P(FractionalRatioTest, CoveredMineIsEvenBlocksCentredOnItsPlace)
{
    LayBoard(kBoard);
    Show();
    TSpeedButton& cell = *Cell(9, 4);
    cell.SetGlyph(form->SbBomb->Glyph());
    const QImage image = RenderAt(cell, GetParam().scale, GetParam().offset);
    ExpectEvenBlocksCentred(image, cell, form->SbBomb->Glyph(), GetParam().offset, IsFace);
}

TEST_P(FractionalRatioTest, LatchedMineIsEvenBlocksMovedRightAndDown)
{
    LayBoard(kBoard);
    Show();
    TSpeedButton& covered = *Cell(9, 4);
    covered.SetGlyph(form->SbBomb->Glyph());
    Click(0, 0);
    TSpeedButton& latched = *Cell(0, 0);
    ASSERT_TRUE(latched.Down());
    const double scale = GetParam().scale;
    const QImage image = RenderAt(latched, scale, GetParam().offset);
    ExpectEvenBlocksCentred(image, latched, form->SbBomb->Glyph(), GetParam().offset, IsFaceOrHighlight);

    // Latched, the picture stands further right and down than covered.
    const int n = GetParam().block;
    const auto place = [&](TSpeedButton& cell, const std::function<bool(QPoint, QRgb)>& behind) {
        const QImage drawn = RenderAt(cell, scale, GetParam().offset);
        const QPointF centre = (QRectF(cell.ContentPlacement().glyph).center() + GetParam().offset) * scale;
        const std::vector<QPoint> found = FindBlocks(drawn, form->SbBomb->Glyph(), n, centre, behind);
        return found.size() == 1 ? found[0] : QPoint(-100, -100);
    };
    const QPoint down = place(latched, IsFaceOrHighlight);
    const QPoint up = place(covered, IsFace);
    ASSERT_NE(up, QPoint(-100, -100));
    EXPECT_GT(down.x(), up.x());
    EXPECT_GT(down.y(), up.y());
}

TEST_P(FractionalRatioTest, MarkerOnAFlatCellIsEvenBlocksOverThePanel)
{
    form->CbLapos->SetChecked(true);
    LayBoard(kBoard);
    Show();
    Click(5, 2, Qt::RightButton);
    TSpeedButton& cell = *Cell(5, 2);
    ASSERT_TRUE(cell.Flat());
    const QImage image = RenderAt(cell, GetParam().scale, GetParam().offset);
    ExpectEvenBlocksCentred(image, cell, form->SbJel->Glyph(), GetParam().offset, IsMagenta);
}

TEST_P(FractionalRatioTest, PanelPaintsItsCellsPicturesAsEvenBlocks)
{
    LayBoard(kBoard);
    Show();
    Click(5, 2, Qt::RightButton);
    Click(4, 3, Qt::RightButton);
    const double scale = GetParam().scale;
    const QPoint offset = GetParam().offset;
    QWidget& panel = form->PnTt->Widget();
    const QSize size = panel.size() + QSize(offset.x(), offset.y());
    QImage image(QSize(std::ceil(size.width() * scale), std::ceil(size.height() * scale)), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::magenta);
    panel.render(&image, offset);
    image.setDevicePixelRatio(1);
    for (const auto& [row, col] : {std::pair(5, 2), std::pair(4, 3)}) {
        SCOPED_TRACE(testing::Message() << "cell " << row << ", " << col);
        const TSpeedButton& cell = *Cell(row, col);
        ExpectEvenBlocksCentred(image, cell, form->SbJel->Glyph(), offset + cell.BoundsRect().topLeft(), IsFace);
    }
}

// Each picture pixel becomes the largest whole block that fits the pixel's
// share of the screen: one device pixel below a ratio of 2, two up to 3.
INSTANTIATE_TEST_SUITE_P(
    Ratios, FractionalRatioTest,
    ::testing::Values(Ratio{"OneAndAQuarter", 1.25, {0, 0}, 1}, Ratio{"OneAndAQuarterMoved", 1.25, {1, 3}, 1},
                      Ratio{"OneAndAHalf", 1.5, {0, 0}, 1}, Ratio{"OneAndAHalfMoved", 1.5, {1, 1}, 1},
                      Ratio{"OneAndThreeQuarters", 1.75, {0, 0}, 1}, Ratio{"OneAndThreeQuartersMoved", 1.75, {3, 1}, 1},
                      Ratio{"Whole", 1, {0, 0}, 1}, Ratio{"Double", 2, {1, 1}, 2},
                      Ratio{"TwoAndAHalf", 2.5, {1, 0}, 2}, Ratio{"Triple", 3, {0, 0}, 3}),
    [](const ::testing::TestParamInfo<Ratio>& info) { return std::string(info.param.name); });
