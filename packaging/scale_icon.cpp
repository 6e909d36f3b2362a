// SPDX-License-Identifier: GPL-3.0-or-later
// scale_icon: the application icon in the sizes a desktop asks for.
//
//   scale_icon PICTURE.bmp OUTDIR SIZE...
//
// Writes OUTDIR/SIZExSIZE/durgonda.png for each SIZE. Every pixel of a
// picture is the pixel of the source nearest to its centre, so the 32 x 32
// pixel art stays crisp when enlarged, and 16 x 16 takes every other pixel.
// The source's see-through colour is that of its bottom-left pixel, as in
// the game's own pictures; those pixels become fully transparent.

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

QImage Scaled(const QImage& source, int size)
{
    const QRgb key = source.pixel(0, source.height() - 1);
    QImage result(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        // The source pixel under the centre of (x, y): (2x + 1) / 2 * scale.
        const int sy = (2 * y + 1) * source.height() / (2 * size);
        for (int x = 0; x < size; ++x) {
            const int sx = (2 * x + 1) * source.width() / (2 * size);
            const QRgb pixel = source.pixel(sx, sy);
            result.setPixel(x, y, pixel == key ? qRgba(0, 0, 0, 0) : (pixel | 0xff000000u));
        }
    }
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs("usage: scale_icon PICTURE.bmp OUTDIR SIZE...\n", stderr);
        return 2;
    }
    QImage source(QString::fromLocal8Bit(argv[1]));
    if (source.isNull()) {
        std::fprintf(stderr, "scale_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    source = source.convertToFormat(QImage::Format_RGB32);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > 1024) {
            std::fprintf(stderr, "scale_icon: bad size %s\n", argv[i]);
            return 2;
        }
        const QString folder = QStringLiteral("%1x%1").arg(size);
        const QString file = out.filePath(folder + QStringLiteral("/durgonda.png"));
        if (!out.mkpath(folder) || !Scaled(source, size).save(file, "PNG")) {
            std::fprintf(stderr, "scale_icon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
