// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/controls/edit.h"

#include "vcl/base/graphics.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>

namespace vcl {

TEdit::TEdit(TComponent* owner) : TWidgetControl<QLineEdit>(owner)
{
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

// Qt's own menu, without the icons that a desktop's theme gives its items:
// Qt leaves room for them even when told not to show them in menus, which
// makes the menu wider on such a desktop.
void TEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (QPointer<QMenu> menu = createStandardContextMenu()) {
        for (QAction* action : menu->actions())
            action->setIcon(QIcon());
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

}  // namespace vcl
