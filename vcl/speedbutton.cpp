// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/speedbutton.h"

#include "vcl/guard.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <compare>
#include <map>

namespace vcl {

namespace {

constexpr int kSpacing = 4;  // between picture and caption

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

// Everything a button's face depends on.
struct FaceLook {
    int width = 0;
    int height = 0;
    qreal scale = 1;
    bool flat = false;
    bool pushed = false;  // held down or latched
    bool hot = false;     // flat, with the pointer over it
    bool latched = false; // filled with the checkerboard
    bool filled = true;   // not flat: a flat button lets its parent show
    auto operator<=>(const FaceLook&) const = default;
};

void DrawFace(QPainter& painter, const FaceLook& look)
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

// A board shows hundreds of buttons in a handful of looks: each look is
// drawn once and copied from then on.
const QImage& CachedFace(const FaceLook& look)
{
    static std::map<FaceLook, QImage> faces;
    if (const auto found = faces.find(look); found != faces.end())
        return found->second;
    // A filled face covers every pixel: without an alpha channel it is
    // copied, not blended.
    QImage image(QSize(look.width, look.height) * look.scale,
                 look.filled ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(look.scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawFace(painter, look);
    painter.end();
    return faces.emplace(look, std::move(image)).first->second;
}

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
    // Draw in device pixels: everything between the painter's coordinates
    // and the device is undone, only the move to `at` is left.
    const QTransform to_device = painter.worldTransform().inverted() * device;
    painter.save();
    painter.setWorldTransform(QTransform::fromTranslate(at.x(), at.y()) * to_device.inverted());
    painter.drawImage(QPointF(0, 0), blocks);
    painter.restore();
}

TSpeedButton::TNameHook& NameHook()
{
    static TSpeedButton::TNameHook hook;
    return hook;
}

TSpeedButton::TActionHook& ActionHook()
{
    static TSpeedButton::TActionHook hook;
    return hook;
}

}  // namespace

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner)
{
    SetBounds(0, 0, 23, 22);
}

void TSpeedButton::SetAccessibleNameHook(TNameHook hook)
{
    NameHook() = std::move(hook);
}

String TSpeedButton::AccessibleText() const
{
    if (const TNameHook& hook = NameHook()) {
        String name = hook(*this);
        if (!name.isEmpty())
            return name;
    }
    const String own = AccessibleName();
    return own.isEmpty() ? caption_ : own;
}

void TSpeedButton::SetAccessibleActionHook(TActionHook hook)
{
    ActionHook() = std::move(hook);
}

TSpeedButton::TActionText TSpeedButton::AccessibleAction(TMouseButton button) const
{
    if (const TActionHook& hook = ActionHook())
        return hook(*this, button);
    return {};
}

TSpeedButton::~TSpeedButton()
{
    LeaveGroup();
}

void TSpeedButton::SetDown(bool down)
{
    if (group_index_ == 0)
        down = false;
    if (down == down_)
        return;
    if (down_ && !allow_all_up_)
        return;
    down_ = down;
    if (down_)
        JoinGroup();
    else
        LeaveGroup();
    Invalidate();
    NotifyAccessibleChange(*this, true);
}

void TSpeedButton::SetGroupIndex(int group_index)
{
    if (group_index_ == group_index)
        return;
    LeaveGroup();
    group_index_ = group_index;
    if (group_index_ == 0)
        down_ = false;
    if (down_)
        JoinGroup();
}

// The latched button of each group on each parent. Latching one releases the
// one before it without a look at the hundreds of other buttons on a board.
std::map<std::pair<const TWinControl*, int>, TSpeedButton*>& TSpeedButton::LatchedInGroup()
{
    static std::map<std::pair<const TWinControl*, int>, TSpeedButton*> latched;
    return latched;
}

void TSpeedButton::JoinGroup()
{
    latched_on_ = Parent();
    if (latched_on_ == nullptr)
        return;
    TSpeedButton*& latched = LatchedInGroup()[{latched_on_, group_index_}];
    if (latched != nullptr && latched != this) {
        latched->down_ = false;
        latched->latched_on_ = nullptr;
        latched->Invalidate();
        NotifyAccessibleChange(*latched, true);
    }
    latched = this;
}

void TSpeedButton::LeaveGroup()
{
    if (latched_on_ == nullptr)
        return;
    auto& latched = LatchedInGroup();
    if (const auto found = latched.find({latched_on_, group_index_}); found != latched.end() && found->second == this)
        latched.erase(found);
    latched_on_ = nullptr;
}

void TSpeedButton::ParentChanged(TWinControl*)
{
    // A latched button takes its place in its group on its new parent.
    if (down_) {
        LeaveGroup();
        JoinGroup();
    }
}

void TSpeedButton::SetFlat(bool flat)
{
    if (flat_ == flat)
        return;
    flat_ = flat;
    Invalidate();
}

void TSpeedButton::SetCaption(const String& caption)
{
    if (caption_ == caption)
        return;
    caption_ = caption;
    caption_size_ = QSize();
    Invalidate();
    NotifyAccessibleChange(*this, false);
}

void TSpeedButton::FontChanged()
{
    caption_size_ = QSize();
    Invalidate();
}

void TSpeedButton::SetGlyph(const TBitmap& glyph)
{
    // Clearing a button that has no picture changes nothing.
    if (glyph.Empty() && glyph_.Empty())
        return;
    // The see-through copy is made once on the source and shared with every
    // copy of it (a sweep puts the same mine on hundreds of cells).
    glyph.Masked();
    glyph_ = glyph;
    const int width = glyph_.Empty() ? 0 : glyph_.Width();
    const int height = glyph_.Empty() ? 0 : glyph_.Height();
    if (height > 0 && width % height == 0) {
        const int count = width / height;
        num_glyphs_ = count > 4 ? 1 : count;
    }
    Invalidate();
    NotifyAccessibleChange(*this, false);
}

void TSpeedButton::SetNumGlyphs(int count)
{
    num_glyphs_ = std::clamp(count, 1, 4);
    Invalidate();
}

void TSpeedButton::Click()
{
    if (OnClick)
        OnClick(this);
}

TSpeedButton::Placement TSpeedButton::ContentPlacement() const
{
    const int frame = FrameWidth();
    const int w = Width() - 2 * frame;
    const int h = Height() - 2 * frame;
    const int shift = (held_ || down_) ? 1 : 0;
    const QPoint origin(frame + shift, frame + shift);

    QSize image;
    if (!glyph_.Empty())
        image = QSize(glyph_.Width() / num_glyphs_, glyph_.Height());
    QSize text;
    if (!caption_.isEmpty()) {
        if (caption_size_.isEmpty()) {
            const QFontMetrics metrics(Font().ToQFont());
            caption_size_ = QSize(metrics.horizontalAdvance(caption_), metrics.height());
        }
        text = caption_size_;
    }

    Placement placement;
    if (!image.isEmpty() && !text.isEmpty()) {
        const int left = (w - (image.width() + kSpacing + text.width()) + 1) / 2;
        placement.glyph = QRect(origin + QPoint(left, (h - image.height() + 1) / 2), image);
        placement.caption = QRect(origin + QPoint(left + image.width() + kSpacing, (h - text.height() + 1) / 2), text);
    } else if (!image.isEmpty()) {
        placement.glyph = QRect(origin + QPoint((w - image.width() + 1) / 2, (h - image.height() + 1) / 2), image);
    } else if (!text.isEmpty()) {
        placement.caption = QRect(origin + QPoint((w - text.width() + 1) / 2, (h - text.height() + 1) / 2), text);
    }
    return placement;
}

void TSpeedButton::Draw(QPainter& painter) const
{
    FaceLook look;
    look.width = Width();
    look.height = Height();
    look.scale = painter.device() != nullptr ? painter.device()->devicePixelRatio() : 1;
    look.flat = flat_;
    look.pushed = held_ || down_;
    // The look follows the button's own Enabled; a disabled parent changes
    // nothing of it (it only ends the hover).
    look.hot = flat_ && hot_;
    look.latched = down_ && !look.hot;
    look.filled = !flat_;
    painter.drawImage(QPoint(0, 0), CachedFace(look));

    if (glyph_.Empty() && caption_.isEmpty())
        return;
    const Placement placement = ContentPlacement();
    if (!placement.glyph.isEmpty()) {
        // A disabled button of several images shows the second one.
        const int index = (!Enabled() && num_glyphs_ > 1) ? 1 : 0;
        const int image_width = glyph_.Width() / num_glyphs_;
        const QRect source(index * image_width, 0, image_width, glyph_.Height());
        DrawPicture(painter, glyph_.Masked(), source, placement.glyph);
    }
    if (!placement.caption.isEmpty()) {
        painter.setFont(Font().ToQFont());
        painter.setPen(ToQColor(Font().Color()));
        painter.drawText(placement.caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
    }
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState, int, int)
{
    if (button != TMouseButton::mbLeft)
        return;
    dragging_ = true;
    held_ = !down_;
    Invalidate();
}

void TSpeedButton::MouseMove(TShiftState, int x, int y)
{
    if (!dragging_)
        return;
    const bool held = !down_ && QRect(0, 0, Width(), Height()).contains(x, y);
    if (held != held_) {
        held_ = held;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // Over the button where it shows: a part beyond its parent's edge is
    // neither seen nor clicked.
    const QPoint pos(x, y);
    const bool over = QRect(0, 0, Width(), Height()).contains(pos) && Parent() != nullptr &&
                      Parent()->ClientRect().contains(pos + BoundsRect().topLeft());
    if (button == TMouseButton::mbLeft) {
        if (!dragging_)
            return;
        dragging_ = false;
        held_ = false;
        Invalidate();
    }
    // A left release ends this button's own press; a right or middle one
    // may have begun elsewhere and been handed on to this button.
    Release(button, shift, x, y, over);
}

// What a release at (x, y) sets off. The left button: OnMouseUp wherever it
// is let go, then, over the button, the latch and OnClick. Any other: only
// OnMouseUp, and only over the button.
void TSpeedButton::Release(TMouseButton button, TShiftState shift, int x, int y, bool over)
{
    if (button != TMouseButton::mbLeft) {
        if (over && OnMouseUp)
            CallHandler([&] { OnMouseUp(this, button, shift, x, y); });
        return;
    }
    CallHandler([&] {
        if (OnMouseUp)
            OnMouseUp(this, TMouseButton::mbLeft, shift, x, y);
        if (!over)
            return;
        SetDown(!down_);
        Click();
    });
}

// As the mouse let go over the middle of the button, with no key held. A
// left press that the mouse still holds on it is not ended by this.
void TSpeedButton::AssistiveClick(TMouseButton button)
{
    Release(button, TShiftState(), Width() / 2, Height() / 2, true);
}

void TSpeedButton::MouseEnter()
{
    hot_ = true;
    if (flat_)
        Invalidate();
}

void TSpeedButton::MouseLeave()
{
    hot_ = false;
    if (flat_)
        Invalidate();
}

void TSpeedButton::CancelMode()
{
    if (!dragging_ && !held_ && !hot_)
        return;
    dragging_ = false;
    held_ = false;
    hot_ = false;
    Invalidate();
}

}  // namespace vcl
