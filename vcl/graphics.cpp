// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/graphics.h"

#include <QFile>
#include <QList>
#include <QPainter>

#include <utility>

namespace vcl {

// The program's colour scheme: fixed, so that it looks the same on every
// desktop and drawings can be checked pixel by pixel.
TColor ColorToRGB(TColor color)
{
    if ((color & clSystemColor) == 0)
        return color & 0xFFFFFF;
    switch (color) {
    case clHighlight: return 0xD77800;
    case clHighlightText: return 0xFFFFFF;
    case clWindow: return 0xFFFFFF;
    case clWindowText: return 0x000000;
    case clBtnFace: return 0xF0F0F0;
    case clBtnShadow: return 0xA0A0A0;
    case clGrayText: return 0x6D6D6D;
    case clBtnText: return 0x000000;
    case clBtnHighlight: return 0xFFFFFF;
    case cl3DDkShadow: return 0x696969;
    case cl3DLight: return 0xE3E3E3;
    default: return 0x000000;
    }
}

QColor ToQColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

void DrawFrame(QPainter& painter, const QRect& rect, TColor top_left, TColor bottom_right)
{
    const QColor light = ToQColor(top_left);
    const QColor dark = ToQColor(bottom_right);
    painter.fillRect(rect.left(), rect.top(), rect.width(), 1, light);
    painter.fillRect(rect.left(), rect.top(), 1, rect.height(), light);
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, dark);
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), dark);
}

QRect DrawBevel(QPainter& painter, QRect rect, TBevelCut cut, int width)
{
    if (cut == TBevelCut::bvNone)
        return rect;
    const TColor top_left = cut == TBevelCut::bvLowered ? clBtnShadow : clBtnHighlight;
    const TColor bottom_right = cut == TBevelCut::bvLowered ? clBtnHighlight : clBtnShadow;
    for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
        DrawFrame(painter, rect, top_left, bottom_right);
        rect.adjust(1, 1, -1, -1);
    }
    return rect;
}

QPalette SchemePalette()
{
    QPalette palette;
    const auto set = [&palette](QPalette::ColorRole role, TColor color, TColor disabled) {
        palette.setColor(QPalette::Active, role, ToQColor(color));
        palette.setColor(QPalette::Inactive, role, ToQColor(color));
        palette.setColor(QPalette::Disabled, role, ToQColor(disabled));
    };
    set(QPalette::Window, clBtnFace, clBtnFace);
    set(QPalette::WindowText, clWindowText, clGrayText);
    set(QPalette::Base, clWindow, clBtnFace);
    set(QPalette::AlternateBase, clBtnFace, clBtnFace);
    set(QPalette::ToolTipBase, clWindow, clWindow);
    set(QPalette::ToolTipText, clWindowText, clWindowText);
    set(QPalette::PlaceholderText, clGrayText, clGrayText);
    set(QPalette::Text, clWindowText, clGrayText);
    set(QPalette::Button, clBtnFace, clBtnFace);
    set(QPalette::ButtonText, clBtnText, clGrayText);
    set(QPalette::BrightText, clWhite, clWhite);
    set(QPalette::Light, clBtnHighlight, clBtnHighlight);
    set(QPalette::Midlight, cl3DLight, cl3DLight);
    set(QPalette::Mid, clBtnShadow, clBtnShadow);
    set(QPalette::Dark, clBtnShadow, clBtnShadow);
    set(QPalette::Shadow, cl3DDkShadow, cl3DDkShadow);
    set(QPalette::Highlight, clHighlight, clBtnShadow);
    set(QPalette::HighlightedText, clHighlightText, clHighlightText);
    set(QPalette::Link, clHighlight, clHighlight);
    set(QPalette::LinkVisited, clHighlight, clHighlight);
    return palette;
}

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
