// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the game. Pictures, as the cells and the application's icon show
// them.

#include "vcl/base/types.h"

#include <QImage>

#include <memory>

namespace vcl {

// A picture: size, palette and pixels. Assigning copies them; the copies
// share one store, as nothing changes a picture once it is made.
class TBitmap {
public:
    TBitmap() = default;
    explicit TBitmap(QImage image);

    // Loads a BMP file embedded in the program (a Qt resource path).
    static TBitmap FromResource(const String& path);

    int Width() const { return Image().width(); }
    int Height() const { return Image().height(); }
    bool Empty() const { return data_ == nullptr; }

    const QImage& Image() const;

    // The same size and the same pixels.
    bool operator==(const TBitmap& other) const { return Image() == other.Image(); }

    // The colour of the bottom-left pixel: every pixel of it is left undrawn.
    QRgb TransparentColor() const;

    // The picture with its transparent pixels made see-through, ready to
    // draw. It is made with the picture, so that every copy shares it: a
    // hundred buttons showing one picture hold it once, and the images made
    // from it for drawing are made once.
    const QImage& Masked() const;

private:
    struct Data {
        QImage image;
        QImage masked;
    };
    std::shared_ptr<const Data> data_;  // null for an empty picture
};

}  // namespace vcl
