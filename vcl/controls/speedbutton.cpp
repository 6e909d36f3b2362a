// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/controls/speedbutton.h"

#include "vcl/base/graphics.h"
#include "vcl/base/guard.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <map>

namespace vcl {

namespace {

constexpr int kSpacing = 4;  // between picture and caption

}  // namespace

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner)
{
    SetBounds(0, 0, 23, 22);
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
    ContentChanged(true);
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
        latched->ContentChanged(true);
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
    ContentChanged(false);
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
    ContentChanged(false);
}

void TSpeedButton::SetNumGlyphs(int count)
{
    num_glyphs_ = std::clamp(count, 1, 4);
    Invalidate();
}

void TSpeedButton::Click()
{
    if (OnClick)
        CallHandler([this] { OnClick(this); });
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
    // The face covers the device pixels whose centres lie in the button: its
    // edges fall where a neighbour's edges fall, so that neighbours touch
    // at every ratio, without a seam between them or a pixel drawn twice.
    const QTransform device = painter.deviceTransform();
    const bool on_pixels = device.type() <= QTransform::TxScale;
    QRect pixels(0, 0, Width(), Height());
    if (on_pixels) {
        const QRectF exact = device.mapRect(QRectF(0, 0, Width(), Height()));
        pixels.setCoords(qRound(exact.left()), qRound(exact.top()), qRound(exact.right()) - 1,
                         qRound(exact.bottom()) - 1);
    }
    TFaceLook look;
    look.width = Width();
    look.height = Height();
    look.device_width = pixels.width();
    look.device_height = pixels.height();
    look.flat = flat_;
    look.pushed = held_ || down_;
    // The look follows the button's own Enabled; a disabled parent changes
    // nothing of it (it only ends a press).
    look.hot = flat_ && hot_;
    look.latched = down_ && !look.hot;
    look.filled = !flat_;
    const QImage& face = ButtonFace(look);
    if (device.type() <= QTransform::TxTranslate && QPointF(pixels.topLeft()) == device.map(QPointF(0, 0))) {
        // One device pixel to one of the button's, on whole pixels.
        painter.drawImage(QPoint(0, 0), face);
    } else if (on_pixels) {
        DrawOnDevicePixels(painter, face, pixels.topLeft());
    } else {
        painter.drawImage(QRect(0, 0, Width(), Height()), face);
    }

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

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y, bool over)
{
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
    if (!dragging_ && !held_)
        return;
    dragging_ = false;
    held_ = false;
    Invalidate();
}

}  // namespace vcl
