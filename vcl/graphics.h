// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Colours on the screen, and pictures.

#include "vcl/types.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>

#include <compare>
#include <memory>

class QPainter;

namespace vcl {

QColor ToQColor(TColor color);

// Every role of Qt's palette in the fixed scheme, so that what Qt's style
// draws (buttons, check boxes, edits, boxes) looks the same on every desktop,
// light or dark.
QPalette SchemePalette();

// One ring of edges just inside `rect`: top and left in one colour, bottom
// and right in another.
void DrawFrame(QPainter& painter, const QRect& rect, TColor top_left, TColor bottom_right);

// A bevel `width` pixels wide just inside `rect`, shadow and highlight as
// `cut` asks; returns the rect inside it.
QRect DrawBevel(QPainter& painter, QRect rect, TBevelCut cut, int width);

// Everything a button's face depends on: its size, and the device pixels it
// covers; whether it is flat, pushed in, hot or latched, and whether it is
// filled.
struct TFaceLook {
    int width = 0;  // in the button's own pixels
    int height = 0;
    int device_width = 0;  // the device pixels that the face covers
    int device_height = 0;
    bool flat = false;
    bool pushed = false;  // held down or latched
    bool hot = false;     // flat, with the pointer over it
    bool latched = false; // filled with the checkerboard
    bool filled = true;   // not flat: a flat button lets its parent show
    auto operator<=>(const TFaceLook&) const = default;
};

// The face of a button of that look, drawn once and shared from then on.
const QImage& ButtonFace(const TFaceLook& look);

// Draws the `source` part of `picture` where `target` lies, each picture
// pixel as an even block of whole device pixels, centred on the target.
void DrawPicture(QPainter& painter, const QImage& picture, const QRect& source, const QRect& target);

// Draws `image` pixel for pixel onto the painter's device, its corner at the
// device pixel `at`, whatever the painter's transform (a move and a scale).
void DrawOnDevicePixels(QPainter& painter, const QImage& image, QPointF at);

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
