// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/edit.h"

#include "vcl/graphics.h"

#include <QGuiApplication>
#include <QPainter>

namespace vcl {

// Only the application object hears of these changes; no widget takes them.
detail::TEditBirthFont::TEditBirthFont() : saved_(QGuiApplication::font())
{
    QGuiApplication::setFont(TFont().ToQFont());
}

TEdit::TEdit(TComponent* owner) : TWidgetControl<QLineEdit>(owner)
{
    // Its own until its control's font comes, so that putting the
    // application's font back does not lay it out again in that.
    setFont(QGuiApplication::font());
    QGuiApplication::setFont(saved_);
    // The frame is drawn over the line edit's own margin, which leaves the
    // large digits of a narrow edit the room they need.
    setFrame(false);
    setMaxLength(32767);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, ToQColor(clWindow));
    colours.setColor(QPalette::Text, ToQColor(clWindowText));
    setPalette(colours);
}

void TEdit::SetText(const String& text)
{
    setText(text);
    setCursorPosition(0);
}

void TEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    const QRect inner = DrawBevel(painter, rect(), TBevelCut::bvLowered, 1);
    painter.fillRect(inner.left(), inner.top(), inner.width(), 1, ToQColor(cl3DDkShadow));
    painter.fillRect(inner.left(), inner.top(), 1, inner.height(), ToQColor(cl3DDkShadow));
}

}  // namespace vcl
