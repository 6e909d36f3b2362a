#pragma once

// Colours on the screen, and pictures.

#include "vcl/types.h"

#include <QColor>
#include <QImage>

namespace vcl {

QColor ToQColor(TColor color);

// A picture: size, palette and pixels. Assigning copies them.
class TBitmap {
public:
    TBitmap() = default;
    explicit TBitmap(QImage image);

    // Loads a BMP file embedded in the program (a Qt resource path).
    static TBitmap FromResource(const String& path);

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool Empty() const { return image_.isNull() || image_.width() == 0 || image_.height() == 0; }

    const QImage& Image() const { return image_; }

    // The colour of the bottom-left pixel: every pixel of it is left undrawn.
    QRgb TransparentColor() const;

    // The picture with its transparent pixels made see-through, ready to draw.
    const QImage& Masked() const;

private:
    QImage image_;
    mutable QImage masked_;
};

}  // namespace vcl
