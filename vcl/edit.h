#pragma once

// A one-line text edit. A read-only edit still takes the focus and shows its
// text, but takes no typing.

#include "vcl/control.h"

#include <QLineEdit>

namespace vcl {

class TEdit : public TWidgetControl<QLineEdit> {
public:
    explicit TEdit(TComponent* owner) : TWidgetControl<QLineEdit>(owner) { setMaxLength(32767); }

    String Text() const { return text(); }
    void SetText(const String& text) { setText(text); }

    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool read_only) { setReadOnly(read_only); }
};

}  // namespace vcl
