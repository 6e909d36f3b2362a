// SPDX-License-Identifier: GPL-3.0-or-later
// The three cell pictures and the application icon: the files embedded in
// the program, byte for byte, and the pictures the hidden holder buttons get
// from them.

#include "tests/fixture.h"
#include "vcl/base/graphics.h"
#include "vcl/controls/speedbutton.h"

#include <QByteArray>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// The 16 colours that every picture of the program uses, by palette index.
// The greys are 7F and BF, not 80 and C0.
constexpr std::array<QRgb, 16> kPalette = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000,  // black, dark red, dark green, olive
    0xFF000080, 0xFF800080, 0xFF008080, 0xFF7F7F7F,  // dark blue, purple, teal, dark grey
    0xFFBFBFBF, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,  // light grey, red, green, yellow
    0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,  // blue, magenta, cyan, white
};

constexpr int kPixelOffset = 14 + 40 + 16 * 4;  // file header, info header, palette

// One string a row from the top, one character a pixel: a hexadecimal palette
// index, or '.' for the picture's see-through index. A row of a two-image
// picture lists the first image, then the second.
using Grid = std::vector<std::vector<std::string>>;

const Grid kMineGrid = {
    {"......777......."},
    {"...7..0007......"},
    {"..707.8880707..."},
    {".7087008008807.."},
    {"..7878FF8877707."},
    {"...08F00088007.."},
    {"7000F077808000.."},
    {"7088F0708F788807"},
    {"708080888F708807"},
    {"...0880FF0800007"},
    {"..7878870877777."},
    {".70870088078007."},
    {"..700.888000007."},
    {"...7..0000.007.."},
    {"......0007.77..."},
    {"......777......."},
};

const Grid kMarkerGrid = {
    {"......000.......", "......777......."},
    {"......090.......", "......7F7F......"},
    {"......090.......", "......7F7F......"},
    {"......090.......", "......7F7F......"},
    {"......090.......", "......7F7F......"},
    {"......090.......", "......7F7F......"},
    {"...000090000....", "...7777F7777...."},
    {"...099999990....", "...7FFFF.FF7F..."},
    {"....0999990.....", "....7.....7.F..."},
    {"....0999990.....", "....7F....7F...."},
    {".....09990......", ".....7...7.F...."},
    {".....09990......", ".....7F..7F....."},
    {"......090.......", "......7.7.F....."},
    {"......090.......", "......7F7F......"},
    {".......0........", ".......7.F......"},
    {".......0........", ".......7F......."},
};

const Grid kWrongMarkerGrid = {
    {"................", "................"},
    {"................", "................"},
    {"................", "................"},
    {"..999..707..999.", "..777...7...777."},
    {"...999.000.999..", "...777.777F777FF"},
    {"....999000999...", "....77.777.77FF."},
    {".....9900099....", ".....7.777.7FF.."},
    {"......91019.....", ".......777.FF..."},
    {".......101......", ".......777FF...."},
    {"......99099.....", "......7.7F7....."},
    {".....999.999....", ".....777.777...."},
    {"....999707999...", "....777F7.777..."},
    {"...999.000.999..", "...777F777F777.."},
    {"..999..707..999.", "..777FF.7FF.777."},
    {"................", "...FFF..FF...FFF"},
    {"................", "................"},
};

struct Picture {
    const char* name;
    const char* resource;
    const Grid* grid;
    int width;
    int file_size;
    int resolution;       // pixels per metre
    int see_through;      // the palette index that '.' stands for
    QRgb see_through_rgb;
};

const Picture kMine{"Mine", ":/res/bomb.bmp", &kMineGrid, 16, 246, 2834, 5, 0xFF800080};
const Picture kMarker{"Marker", ":/res/jel.bmp", &kMarkerGrid, 32, 374, 2834, 3, 0xFF808000};
const Picture kWrongMarker{"WrongMarker", ":/res/no.bmp", &kWrongMarkerGrid, 32, 374, 2835, 3, 0xFF808000};

std::string PictureName(const ::testing::TestParamInfo<Picture>& info) { return info.param.name; }
void PrintTo(const Picture& picture, std::ostream* out) { *out << picture.resource; }

// Row y of a grid, all images side by side.
std::string GridRow(const Grid& grid, int y)
{
    std::string row;
    for (const std::string& image : grid.at(y))
        row += image;
    return row;
}

char Notation(int index, int see_through)
{
    return index == see_through ? '.' : "0123456789ABCDEF"[index];
}

// The palette index of a colour, or -1 when the palette lacks it.
int PaletteIndex(QRgb colour)
{
    for (int i = 0; i < 16; ++i) {
        if (kPalette[i] == (colour | 0xFF000000u))
            return i;
    }
    return -1;
}

char ColourNotation(QRgb colour, int see_through)
{
    const int index = PaletteIndex(colour);
    return index < 0 ? '?' : Notation(index, see_through);
}

QByteArray ReadResource(const char* path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

std::uint32_t U8(const QByteArray& bytes, int at) { return static_cast<std::uint8_t>(bytes.at(at)); }
std::uint32_t U16(const QByteArray& bytes, int at) { return U8(bytes, at) | U8(bytes, at + 1) << 8; }
std::uint32_t U32(const QByteArray& bytes, int at) { return U16(bytes, at) | U16(bytes, at + 2) << 16; }
std::int32_t I32(const QByteArray& bytes, int at) { return static_cast<std::int32_t>(U32(bytes, at)); }

// The palette of a BMP information header that starts at `at`: blue, green,
// red and a zero byte each.
void ExpectProgramPalette(const QByteArray& bytes, int at)
{
    for (int i = 0; i < 16; ++i) {
        const int entry = at + 40 + 4 * i;
        const QRgb colour = qRgb(int(U8(bytes, entry + 2)), int(U8(bytes, entry + 1)), int(U8(bytes, entry)));
        EXPECT_EQ(colour, kPalette[i]) << "palette entry " << i;
        EXPECT_EQ(U8(bytes, entry + 3), 0u) << "palette entry " << i;
    }
}

// The 4-bit pixels of a picture `width` wide and 16 high, stored at `at`
// from the bottom row up, two a byte with the left one in the high half; rows
// from the top in the grid notation.
std::vector<std::string> StoredRows(const QByteArray& bytes, int at, int width, int see_through)
{
    const int stride = width / 2;
    std::vector<std::string> rows;
    for (int y = 0; y < 16; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t byte = U8(bytes, at + (15 - y) * stride + x / 2);
            row += Notation(int(x % 2 == 0 ? byte >> 4 : byte & 0xF), see_through);
        }
        rows.push_back(row);
    }
    return rows;
}

// ---------------------------------------------------------------------------
// The BMP files as the program carries them.

class PicturesFileTest : public ::testing::TestWithParam<Picture> {
protected:
    void SetUp() override
    {
        bytes = ReadResource(GetParam().resource);
        ASSERT_EQ(bytes.size(), GetParam().file_size) << GetParam().resource << " is missing or has the wrong size";
    }

    QByteArray bytes;
};

TEST_P(PicturesFileTest, FileHeaderGivesSizeAndPixelOffset)
{
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(U32(bytes, 2), std::uint32_t(GetParam().file_size));
    EXPECT_EQ(U32(bytes, 6), 0u) << "reserved";
    EXPECT_EQ(U32(bytes, 10), std::uint32_t(kPixelOffset));
}

TEST_P(PicturesFileTest, InfoHeaderDescribesA16ColourPicture)
{
    const Picture& picture = GetParam();
    const int pixel_bytes = picture.width / 2 * 16;
    EXPECT_EQ(U32(bytes, 14), 40u) << "information header size";
    EXPECT_EQ(I32(bytes, 18), picture.width);
    EXPECT_EQ(I32(bytes, 22), 16) << "positive: rows stored from the bottom up";
    EXPECT_EQ(U16(bytes, 26), 1u) << "planes";
    EXPECT_EQ(U16(bytes, 28), 4u) << "bits a pixel";
    EXPECT_EQ(U32(bytes, 30), 0u) << "uncompressed";
    // An uncompressed picture may leave its data size at 0.
    EXPECT_TRUE(U32(bytes, 34) == 0u || U32(bytes, 34) == std::uint32_t(pixel_bytes)) << U32(bytes, 34);
    EXPECT_EQ(I32(bytes, 38), picture.resolution) << "horizontal pixels per metre";
    EXPECT_EQ(I32(bytes, 42), picture.resolution) << "vertical pixels per metre";
    EXPECT_EQ(U32(bytes, 46), 16u) << "colours used";
    EXPECT_EQ(U32(bytes, 50), 0u) << "important colours";
    // Rows of width / 2 bytes without fill bytes end exactly at the file's end.
    EXPECT_EQ(kPixelOffset + pixel_bytes, picture.file_size);
}

TEST_P(PicturesFileTest, PaletteIsTheProgramsSixteenColours)
{
    ExpectProgramPalette(bytes, 14);
    // No other entry has the see-through colour.
    int with_key = 0;
    for (const QRgb colour : kPalette)
        with_key += colour == GetParam().see_through_rgb ? 1 : 0;
    EXPECT_EQ(with_key, 1);
    EXPECT_EQ(kPalette[GetParam().see_through], GetParam().see_through_rgb);
}

TEST_P(PicturesFileTest, PixelsAreTheDrawing)
{
    const Picture& picture = GetParam();
    const std::vector<std::string> rows = StoredRows(bytes, kPixelOffset, picture.width, picture.see_through);
    ASSERT_EQ(picture.grid->size(), 16u);
    std::set<char> used;
    for (int y = 0; y < 16; ++y) {
        ASSERT_EQ(GridRow(*picture.grid, y).size(), std::size_t(picture.width)) << "grid row " << y;
        EXPECT_EQ(rows[y], GridRow(*picture.grid, y)) << "row " << y;
        used.insert(rows[y].begin(), rows[y].end());
    }
    // The pixels use only indexes 0, 1, 3, 5, 7, 8, 9 and F.
    for (const char c : used)
        EXPECT_NE(std::string(".0135789F").find(c), std::string::npos) << "index " << c;
    // The bottom-left pixel is the see-through one.
    EXPECT_EQ(rows[15][0], '.');
}

INSTANTIATE_TEST_SUITE_P(Pictures, PicturesFileTest, ::testing::Values(kMine, kMarker, kWrongMarker), PictureName);

// ---------------------------------------------------------------------------
// The pictures on the hidden holder buttons of the main window.

struct Holder {
    const char* name;
    vcl::TSpeedButton* TForm1::*button;
    const Picture* picture;
    int num_glyphs;
};

void PrintTo(const Holder& holder, std::ostream* out) { *out << holder.name; }

class PicturesHolderTest : public FormTest, public ::testing::WithParamInterface<Holder> {
protected:
    const vcl::TBitmap& Glyph() const { return (form.get()->*GetParam().button)->Glyph(); }
    const Picture& Expected() const { return *GetParam().picture; }
};

TEST_P(PicturesHolderTest, HolderHasThePictureAndImageCount)
{
    const vcl::TSpeedButton* holder = form.get()->*GetParam().button;
    EXPECT_FALSE(Glyph().Empty());
    EXPECT_EQ(Glyph().Width(), Expected().width);
    EXPECT_EQ(Glyph().Height(), 16);
    EXPECT_EQ(holder->NumGlyphs(), GetParam().num_glyphs);
}

TEST_P(PicturesHolderTest, EveryPixelHasItsPaletteColour)
{
    const QImage& image = Glyph().Image();
    ASSERT_EQ(image.size(), QSize(Expected().width, 16));
    for (int y = 0; y < 16; ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x)
            row += ColourNotation(image.pixel(x, y), Expected().see_through);
        EXPECT_EQ(row, GridRow(*Expected().grid, y)) << "row " << y;
    }
}

TEST_P(PicturesHolderTest, SeeThroughColourIsTheBottomLeftPixel)
{
    EXPECT_EQ(Glyph().TransparentColor() | 0xFF000000u, Expected().see_through_rgb);
    EXPECT_EQ(Glyph().TransparentColor(), Glyph().Image().pixel(0, 15));
}

TEST_P(PicturesHolderTest, MaskedMakesExactlyTheSeeThroughPixelsClear)
{
    const QImage& masked = Glyph().Masked();
    ASSERT_EQ(masked.size(), QSize(Expected().width, 16));
    for (int y = 0; y < 16; ++y) {
        // '.' for a clear pixel, the palette index of an opaque one, '?'
        // for anything half see-through or outside the palette.
        std::string row;
        for (int x = 0; x < masked.width(); ++x) {
            const QRgb pixel = masked.pixel(x, y);
            if (qAlpha(pixel) == 0)
                row += '.';
            else if (qAlpha(pixel) == 255 && PaletteIndex(pixel) != Expected().see_through)
                row += ColourNotation(pixel, Expected().see_through);
            else
                row += '?';
        }
        EXPECT_EQ(row, GridRow(*Expected().grid, y)) << "row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PicturesHolderTest,
                         ::testing::Values(Holder{"SbBomb", &TForm1::SbBomb, &kMine, 1},
                                           Holder{"SbJel", &TForm1::SbJel, &kMarker, 2},
                                           Holder{"SbNo", &TForm1::SbNo, &kWrongMarker, 2}),
                         [](const ::testing::TestParamInfo<Holder>& info) { return std::string(info.param.name); });

// Every cell that shows a picture holds a copy of it. The copies share the
// see-through image, whichever of them is drawn first: the images made for
// drawing are kept by that image, so a board's mines each making their own
// would fill that store anew with every mine hit.
TEST(PicturesCopyTest, CopiesDrawFromOneSeeThroughImage)
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 255));
    image.setPixel(1, 0, qRgb(0, 0, 0));
    const vcl::TBitmap picture(image);
    const vcl::TBitmap first = picture;
    const vcl::TBitmap second = picture;
    const QImage& drawn = second.Masked();
    EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0);
    EXPECT_EQ(drawn.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(drawn.cacheKey(), first.Masked().cacheKey());
    EXPECT_EQ(drawn.cacheKey(), picture.Masked().cacheKey());
}

class PicturesMineTest : public FormTest {};

// Purple pixels enclosed by the mine's outline are see-through like the
// background around it.
TEST_F(PicturesMineTest, PurpleInsideTheOutlineIsSeeThrough)
{
    const vcl::TBitmap& mine = form->SbBomb->Glyph();
    const QImage& masked = mine.Masked();
    ASSERT_EQ(masked.size(), QSize(16, 16));
    struct Place {
        int row;
        int col;
    };
    for (const Place place : {Place{12, 5}, Place{13, 10}, Place{14, 10}}) {
        SCOPED_TRACE(testing::Message() << "row " << place.row << ", column " << place.col);
        EXPECT_EQ(mine.Image().pixel(place.col, place.row) | 0xFF000000u, kMine.see_through_rgb);
        EXPECT_EQ(qAlpha(masked.pixel(place.col, place.row)), 0);
        // Opaque pixels on both sides in the same row: it lies inside.
        int left = place.col - 1;
        while (left >= 0 && qAlpha(masked.pixel(left, place.row)) == 0)
            --left;
        int right = place.col + 1;
        while (right < 16 && qAlpha(masked.pixel(right, place.row)) == 0)
            ++right;
        EXPECT_GE(left, 0);
        EXPECT_LT(right, 16);
    }
}

// ---------------------------------------------------------------------------
// The application icon. The program loads the BMP, whose see-through colour
// is its bottom-left pixel like the cell pictures'; the .ico is the same
// picture in the Windows icon format.

constexpr int kIconSize = 32;

class IconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bitmap = vcl::TBitmap::FromResource(QStringLiteral(":/res/durgonda.bmp"));
        ASSERT_FALSE(bitmap.Empty()) << "the icon is not embedded";
    }

    vcl::TBitmap bitmap;
};

TEST_F(IconTest, IsA32By32PictureInTheProgramsColours)
{
    const QByteArray bytes = ReadResource(":/res/durgonda.bmp");
    ASSERT_EQ(bytes.size(), kPixelOffset + kIconSize * kIconSize / 2);
    EXPECT_EQ(U16(bytes, 28), 4u) << "bits a pixel";
    EXPECT_EQ(U32(bytes, 46), 16u) << "colours used";
    ExpectProgramPalette(bytes, 14);

    EXPECT_EQ(bitmap.Width(), kIconSize);
    EXPECT_EQ(bitmap.Height(), kIconSize);
    std::set<QRgb> colours;
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            const QRgb colour = bitmap.Image().pixel(x, y);
            colours.insert(colour);
            EXPECT_GE(PaletteIndex(colour), 0) << "x " << x << ", y " << y;
        }
    }
    EXPECT_LE(colours.size(), 16u);
    EXPECT_GE(colours.size(), 3u) << "a see-through colour and a drawing in at least two";
}

TEST_F(IconTest, HasSeeThroughCornersAndAnOpaqueTile)
{
    const QImage& masked = bitmap.Masked();
    ASSERT_EQ(masked.size(), QSize(kIconSize, kIconSize));
    int clear = 0;
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            const int alpha = qAlpha(masked.pixel(x, y));
            EXPECT_TRUE(alpha == 0 || alpha == 255) << "x " << x << ", y " << y;
            clear += alpha == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(clear, 0);
    EXPECT_LT(clear, kIconSize * kIconSize / 10) << "the icon is mostly drawn";
    for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        EXPECT_EQ(qAlpha(masked.pixel(corner)), 0) << corner.x() << ", " << corner.y();
    EXPECT_EQ(qAlpha(masked.pixel(16, 16)), 255);
    // No drawn pixel has the see-through colour.
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            if (qAlpha(masked.pixel(x, y)) != 0) {
                EXPECT_NE(masked.pixel(x, y), bitmap.TransparentColor() | 0xFF000000u) << x << ", " << y;
            }
        }
    }
}

TEST_F(IconTest, MakesAWindowIconWithClearCorners)
{
    const QIcon icon(QPixmap::fromImage(bitmap.Masked()));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.actualSize(QSize(kIconSize, kIconSize)), QSize(kIconSize, kIconSize));
    const QImage shown = icon.pixmap(QSize(kIconSize, kIconSize)).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), QSize(kIconSize, kIconSize));
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    EXPECT_EQ(shown.pixel(16, 16), bitmap.Masked().pixel(16, 16));
}

}  // namespace
