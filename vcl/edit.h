// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A one-line text edit in a sunken 2-pixel frame. A read-only edit still
// takes the focus and shows its text, but takes no typing.
//
// A line edit lays out its empty text as it is made, in the application's
// font, before any font of its own can reach it. That font would be the
// desktop's, loaded for nothing ever drawn in it (a system face found through
// fontconfig's aliases and fallbacks, the dearest font of all to load), so an
// edit is made while the application's font is the layer's own face, and
// keeps that face until its control's font reaches it.
// The application's font is put back at once: Qt's boxes and menus keep it.

#include "vcl/control.h"

#include <QFont>
#include <QLineEdit>

namespace vcl {

namespace detail {
// Made before the line edit: puts the application's font at the layer's
// own, for the line edit to be made in. TEdit's constructor puts it back.
class TEditBirthFont {
protected:
    TEditBirthFont();
    QFont saved_;  // the application's font as it was
};
}  // namespace detail

class TEdit : private detail::TEditBirthFont, public TWidgetControl<QLineEdit> {
public:
    explicit TEdit(TComponent* owner);

    String Text() const { return text(); }
    // Shows the text from its beginning, as a fresh text does.
    void SetText(const String& text);

    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool read_only) { setReadOnly(read_only); }

protected:
    bool DrawsWithWidgetFont() const override { return true; }
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vcl
