#include "vcl/panel.h"

#include "vcl/graphics.h"

#include <QPainter>

namespace vcl {

TPanel::TPanel(TComponent* owner) : TWidgetControl<QWidget>(owner) {}

void TPanel::SetCaption(const String& caption)
{
    caption_ = caption;
    update();
}

void TPanel::SetBevelOuter(TBevelCut bevel)
{
    bevel_outer_ = bevel;
    update();
}

void TPanel::SetBevelInner(TBevelCut bevel)
{
    bevel_inner_ = bevel;
    update();
}

void TPanel::SetBevelWidth(int width)
{
    bevel_width_ = std::max(width, 1);
    update();
}

void TPanel::SetAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    update();
}

QRect TPanel::InnerRect() const
{
    int inset = 0;
    if (bevel_outer_ != TBevelCut::bvNone)
        inset += bevel_width_;
    if (bevel_inner_ != TBevelCut::bvNone)
        inset += bevel_width_;
    return rect().adjusted(inset, inset, -inset, -inset);
}

QRect DrawBevel(QPainter& painter, QRect rect, TBevelCut cut, int width)
{
    if (cut == TBevelCut::bvNone)
        return rect;
    const QColor top_left = ToQColor(cut == TBevelCut::bvLowered ? clBtnShadow : clBtnHighlight);
    const QColor bottom_right = ToQColor(cut == TBevelCut::bvLowered ? clBtnHighlight : clBtnShadow);
    for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
        painter.fillRect(rect.left(), rect.top(), rect.width(), 1, top_left);
        painter.fillRect(rect.left(), rect.top(), 1, rect.height(), top_left);
        painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, bottom_right);
        painter.fillRect(rect.right(), rect.top(), 1, rect.height(), bottom_right);
        rect.adjust(1, 1, -1, -1);
    }
    return rect;
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(Color()));
    QRect inner = DrawBevel(painter, rect(), bevel_outer_, bevel_width_);
    inner = DrawBevel(painter, inner, bevel_inner_, bevel_width_);
    if (caption_.isEmpty() || inner.isEmpty())
        return;

    // One line of text, centred on the height of a line, clipped to the
    // area inside the bevels.
    painter.setClipRect(inner);
    painter.setFont(Font().ToQFont());
    painter.setPen(ToQColor(Font().Color()));
    const int line = painter.fontMetrics().height();
    const QRect box(inner.left(), (inner.top() + inner.bottom() + 1 - line) / 2, inner.width(), line);
    Qt::Alignment align = Qt::AlignVCenter;
    switch (alignment_) {
    case TAlignment::taLeftJustify: align |= Qt::AlignLeft; break;
    case TAlignment::taRightJustify: align |= Qt::AlignRight; break;
    case TAlignment::taCenter: align |= Qt::AlignHCenter; break;
    }
    painter.drawText(box, align | Qt::TextSingleLine | Qt::TextDontClip, caption_);
}

}  // namespace vcl
