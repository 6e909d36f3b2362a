// SPDX-License-Identifier: GPL-3.0-or-later
// How a cell draws its picture and its number, up, latched, flat, frozen,
// and on a screen that doubles every pixel.

#include "tests/fixture.h"

#include <QImage>
#include <QPainter>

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
