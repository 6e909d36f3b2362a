// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/controls/button.h"

#include "vcl/base/guard.h"

#include <QKeyEvent>

namespace vcl {

TButton::TButton(TComponent* owner) : TWidgetControl<QPushButton>(owner)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

bool TButton::DialogEnter()
{
    if (!Default() || !Visible() || !isEnabled())
        return false;
    Click();
    return true;
}

void TButton::Click()
{
    if (OnClick)
        CallHandler([this] { OnClick(this); });
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    // Enter belongs to the form, which hands it to its default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace vcl
