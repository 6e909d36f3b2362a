// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/base/bitmap.h"

#include <QFile>
#include <QList>

#include <utility>

namespace vcl {

TBitmap::TBitmap(QImage image)
{
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return;
    const QRgb key = image.pixel(0, image.height() - 1);
    QImage masked = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < masked.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x) {
            if ((line[x] | 0xFF000000u) == (key | 0xFF000000u))
                line[x] = 0;
        }
    }
    data_ = std::make_shared<const Data>(Data{std::move(image), std::move(masked)});
}

const QImage& TBitmap::Image() const
{
    static const QImage none;
    return data_ != nullptr ? data_->image : none;
}

const QImage& TBitmap::Masked() const
{
    static const QImage none;
    return data_ != nullptr ? data_->masked : none;
}

namespace {

// Reads an uncompressed BMP of 1, 4 or 8 bits a pixel into an indexed image,
// or gives a null image for anything else. Qt's own reader would first look
// through every image-format plugin, which costs the start-up a millisecond.
QImage DecodeIndexedBmp(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();
    const auto u16 = [data](int at) { return quint32(data[at]) | quint32(data[at + 1]) << 8; };
    const auto u32 = [&u16](int at) { return u16(at) | u16(at + 2) << 16; };
    if (size < 54 || data[0] != 'B' || data[1] != 'M')
        return {};
    const qint64 offset = u32(10);
    const qint64 info = u32(14);
    const qint32 width = static_cast<qint32>(u32(18));
    const qint32 height = static_cast<qint32>(u32(22));
    const quint32 bits = u16(28);
    quint32 colours = u32(46);
    if (info < 40 || u32(30) != 0 || (bits != 1 && bits != 4 && bits != 8) || width <= 0 || width > 4096 ||
        height == 0 || height > 4096 || height < -4096)
        return {};
    if (colours == 0)
        colours = 1u << bits;
    const int rows = height > 0 ? height : -height;
    const qint64 stride = (qint64(width) * bits + 31) / 32 * 4;
    const qint64 palette = 14 + info;
    if (colours > (1u << bits) || palette + qint64(colours) * 4 > size || offset + stride * rows > size)
        return {};

    QImage image(width, rows, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (quint32 i = 0; i < colours; ++i) {
        const uchar* entry = data + palette + 4 * i;
        table.append(qRgb(entry[2], entry[1], entry[0]));
    }
    image.setColorTable(table);
    const uint mask = (1u << bits) - 1;
    for (int y = 0; y < rows; ++y) {
        // Rows are stored from the bottom up unless the height is negative.
        const uchar* source = data + offset + stride * (height > 0 ? rows - 1 - y : y);
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const quint32 bit = quint32(x) * bits;
            const uint index = (source[bit / 8] >> (8 - bits - bit % 8)) & mask;
            line[x] = static_cast<uchar>(index < colours ? index : 0);
        }
    }
    return image;
}

}  // namespace

TBitmap TBitmap::FromResource(const String& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QImage image = DecodeIndexedBmp(bytes);
    if (image.isNull())
        image = QImage::fromData(bytes, "BMP");
    return TBitmap(std::move(image));
}

QRgb TBitmap::TransparentColor() const
{
    if (Empty())
        return 0;
    return Image().pixel(0, Image().height() - 1);
}

}  // namespace vcl
