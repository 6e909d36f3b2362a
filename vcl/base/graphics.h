// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the layer's own rooms. Colours on the screen, and the faces and
// pictures that the controls draw.

#include "vcl/base/types.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>

#include <compare>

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

}  // namespace vcl
