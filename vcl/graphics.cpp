#include "vcl/graphics.h"

#include <utility>

namespace vcl {

// The program's colour scheme: fixed, so that it looks the same on every
// desktop and drawings can be checked pixel by pixel.
TColor ColorToRGB(TColor color)
{
    if ((color & clSystemColor) == 0)
        return color & 0xFFFFFF;
    switch (color) {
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

TBitmap::TBitmap(QImage image) : image_(std::move(image)) {}

TBitmap TBitmap::FromResource(const String& path)
{
    return TBitmap(QImage(path, "BMP"));
}

QRgb TBitmap::TransparentColor() const
{
    if (Empty())
        return 0;
    return image_.pixel(0, image_.height() - 1);
}

const QImage& TBitmap::Masked() const
{
    if (masked_.isNull() && !Empty()) {
        const QRgb key = TransparentColor();
        masked_ = image_.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < masked_.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(masked_.scanLine(y));
            for (int x = 0; x < masked_.width(); ++x) {
                if ((line[x] | 0xFF000000u) == (key | 0xFF000000u))
                    line[x] = 0;
            }
        }
    }
    return masked_;
}

}  // namespace vcl
