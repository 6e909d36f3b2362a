// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/base/graphics.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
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

// --- Button faces and pictures on them ----------------------------------------

namespace {

// A 2 × 2 checkerboard of the button face and the highlight, as a latched
// button's face is filled.
const QBrush& LatchedBrush()
{
    static const QBrush brush = [] {
        QImage pattern(2, 2, QImage::Format_RGB32);
        const QRgb face = ToQColor(clBtnFace).rgb();
        const QRgb light = ToQColor(clBtnHighlight).rgb();
        pattern.setPixel(0, 0, face);
        pattern.setPixel(1, 1, face);
        pattern.setPixel(1, 0, light);
        pattern.setPixel(0, 1, light);
        return QBrush(pattern);
    }();
    return brush;
}

void DrawFace(QPainter& painter, const TFaceLook& look)
{
    const QRect face(0, 0, look.width, look.height);
    if (look.filled)
        painter.fillRect(face, ToQColor(clBtnFace));
    if (!look.flat) {
        if (look.pushed) {
            DrawFrame(painter, face, cl3DDkShadow, clBtnHighlight);
            DrawFrame(painter, face.adjusted(1, 1, -1, -1), clBtnShadow, cl3DLight);
        } else {
            DrawFrame(painter, face, clBtnHighlight, cl3DDkShadow);
            DrawFrame(painter, face.adjusted(1, 1, -1, -1), cl3DLight, clBtnShadow);
        }
    } else if (look.pushed) {
        DrawFrame(painter, face, clBtnShadow, clBtnHighlight);
    } else if (look.hot) {
        DrawFrame(painter, face, clBtnHighlight, clBtnShadow);
    }
    const int frame = look.flat ? 1 : 2;
    if (look.latched)
        painter.fillRect(face.adjusted(frame, frame, -frame, -frame), LatchedBrush());
}

}  // namespace

// A board shows hundreds of buttons in a handful of looks: each look is
// drawn once and copied from then on.
const QImage& ButtonFace(const TFaceLook& look)
{
    static std::map<TFaceLook, QImage> faces;
    if (const auto found = faces.find(look); found != faces.end())
        return found->second;
    // A filled face covers every pixel: without an alpha channel it is
    // copied, not blended.
    QImage image(look.device_width, look.device_height,
                 look.filled ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Drawn in the button's own pixels, stretched over the device pixels it
    // covers: at a fractional ratio that is a pixel more or less than the
    // ratio times its size, as its edges fall.
    painter.scale(static_cast<qreal>(look.device_width) / std::max(look.width, 1),
                  static_cast<qreal>(look.device_height) / std::max(look.height, 1));
    DrawFace(painter, look);
    painter.end();
    return faces.emplace(look, std::move(image)).first->second;
}

namespace {

// An image of a picture with each of its pixels grown to an n × n block.
// Made once for each picture, image and size, and shared by every button
// that shows it.
const QImage& BlockImage(const QImage& picture, const QRect& source, int n)
{
    struct Key {
        qint64 picture;
        int x, y, width, height, n;
        auto operator<=>(const Key&) const = default;
    };
    static std::map<Key, QImage> images;
    const Key key{picture.cacheKey(), source.x(), source.y(), source.width(), source.height(), n};
    if (const auto found = images.find(key); found != images.end())
        return found->second;
    // Pictures come and go rarely; a program that keeps changing them
    // starts the cache afresh now and then instead of growing it.
    if (images.size() >= 64)
        images.clear();
    const QImage image = picture.copy(source).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage blocks(image.size() * n, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < blocks.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y / n));
        auto* to = reinterpret_cast<QRgb*>(blocks.scanLine(y));
        for (int x = 0; x < blocks.width(); ++x)
            to[x] = from[x / n];
    }
    return images.emplace(key, std::move(blocks)).first->second;
}

}  // namespace

// Draws the `source` part of `picture` where `target` lies, each picture
// pixel as an even block of whole device pixels: at a ratio of 1.5 a pixel
// spread over 1.5 device pixels would come out 1 or 2 wide, unevenly. The
// block is the largest whole one that fits the target (at least 1), and the
// picture is centred on the target and snapped to the device's pixels. At a
// whole ratio this is the target itself.
void DrawPicture(QPainter& painter, const QImage& picture, const QRect& source, const QRect& target)
{
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0 || source.isEmpty()) {
        painter.drawImage(target, picture, source);
        return;
    }
    const QRectF area = device.mapRect(QRectF(target));
    // A ratio a rounding error short of a whole one counts as whole.
    constexpr double kSlack = 1e-6;
    const int n = std::max(1, static_cast<int>(std::floor(std::min(area.width() / source.width(),
                                                                     area.height() / source.height()) +
                                                            kSlack)));
    const QImage& blocks = BlockImage(picture, source, n);
    const QPointF centre = area.center();
    const QPointF at(std::floor(centre.x() - blocks.width() / 2.0 + 0.5 + kSlack),
                     std::floor(centre.y() - blocks.height() / 2.0 + 0.5 + kSlack));
    DrawOnDevicePixels(painter, blocks, at);
}

void DrawOnDevicePixels(QPainter& painter, const QImage& image, QPointF at)
{
    // Everything between the painter's coordinates and the device is
    // undone, only the move to `at` is left.
    const QTransform world = painter.worldTransform();
    const QTransform to_device = world.inverted() * painter.deviceTransform();
    painter.setWorldTransform(QTransform::fromTranslate(at.x(), at.y()) * to_device.inverted());
    painter.drawImage(QPointF(0, 0), image);
    painter.setWorldTransform(world);
}

}  // namespace vcl
