// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the game. A check box with its box left of the caption.

#include "vcl/controls/control.h"

#include <QCheckBox>

namespace vcl {

class TCheckBox : public TWidgetControl<QCheckBox> {
public:
    explicit TCheckBox(TComponent* owner) : TWidgetControl<QCheckBox>(owner) {}

    String Caption() const { return text(); }
    void SetCaption(const String& caption) { setText(caption); }

    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }

protected:
    bool DrawsWithWidgetFont() const override { return true; }
};

}  // namespace vcl
