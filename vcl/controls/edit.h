// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the game. A one-line text edit in a sunken 2-pixel frame. A read-only
// edit still takes the focus and shows its text, but takes no typing.

#include "vcl/controls/control.h"

#include <QLineEdit>

namespace vcl {

class TEdit : public TWidgetControl<QLineEdit> {
public:
    explicit TEdit(TComponent* owner);

    String Text() const { return text(); }
    // Shows the text from its beginning, as a fresh text does.
    void SetText(const String& text);

    bool ReadOnly() const { return isReadOnly(); }
    // The rectangle that holds the caret, in the edit's own coordinates.
    QRect CaretRect() const { return cursorRect(); }
    void SetReadOnly(bool read_only) { setReadOnly(read_only); }

protected:
    bool DrawsWithWidgetFont() const override { return true; }
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace vcl
