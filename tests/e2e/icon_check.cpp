// SPDX-License-Identifier: GPL-3.0-or-later
// icon_check: checks the installed application icons against the picture
// they are made from.
//
//   icon_check PICTURE.bmp HICOLOR_DIR SIZE...
//
// For each SIZE, HICOLOR_DIR/SIZExSIZE/apps/durgonda.png must be SIZE x SIZE
// with an alpha channel, and every pixel must be the picture's pixel nearest
// to its centre, unsmoothed, or fully transparent where that pixel has the
// picture's see-through colour (its bottom-left pixel). Prints what differs;
// the exit status is the number of icons that failed (at most 100).

#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int Check(const QImage& picture, const QString& file, int size)
{
    const QImage icon(file);
    if (icon.isNull()) {
        std::fprintf(stderr, "%s: missing or unreadable\n", qPrintable(file));
        return 1;
    }
    if (icon.width() != size || icon.height() != size) {
        std::fprintf(stderr, "%s: %d x %d, expected %d x %d\n", qPrintable(file), icon.width(), icon.height(),
                     size, size);
        return 1;
    }
    if (!icon.hasAlphaChannel()) {
        std::fprintf(stderr, "%s: no alpha channel\n", qPrintable(file));
        return 1;
    }
    const QRgb key = picture.pixel(0, picture.height() - 1);
    int wrong = 0;
    int transparent = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The pixel under the centre of (x, y), in exact integers.
            const QRgb want = picture.pixel((2 * x + 1) * picture.width() / (2 * size),
                                            (2 * y + 1) * picture.height() / (2 * size));
            const QRgb got = icon.pixel(x, y);
            const bool see_through = want == key;
            transparent += see_through;
            const bool ok = see_through ? qAlpha(got) == 0
                                        : qAlpha(got) == 255 && (got & 0xffffffu) == (want & 0xffffffu);
            if (!ok && wrong++ < 5)
                std::fprintf(stderr, "%s: pixel %d,%d is #%08x, expected %s #%06x\n", qPrintable(file), x, y,
                             got, see_through ? "transparent, not" : "opaque", want & 0xffffffu);
        }
    }
    if (wrong != 0) {
        std::fprintf(stderr, "%s: %d pixels differ\n", qPrintable(file), wrong);
        return 1;
    }
    std::printf("%s: %d x %d, %d transparent pixels\n", qPrintable(file), size, size, transparent);
    return transparent == 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs("usage: icon_check PICTURE.bmp HICOLOR_DIR SIZE...\n", stderr);
        return 100;
    }
    const QImage picture = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) {
        std::fprintf(stderr, "icon_check: cannot read %s\n", argv[1]);
        return 100;
    }
    int failed = 0;
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString file = QStringLiteral("%1/%2x%2/apps/durgonda.png")
                                 .arg(QString::fromLocal8Bit(argv[2]), QString::number(size));
        failed += Check(picture, file, size);
    }
    return std::min(failed, 100);
}
