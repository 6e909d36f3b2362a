// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the game. A push button. A click, the space bar while it has the focus,
// or Enter anywhere in its window when it is the default button runs OnClick.

#include "vcl/controls/control.h"

#include <QPushButton>

namespace vcl {

class TButton : public TWidgetControl<QPushButton> {
public:
    explicit TButton(TComponent* owner);

    String Caption() const { return text(); }
    void SetCaption(const String& caption) { setText(caption); }

    // The default button is drawn with the default frame, and Enter
    // anywhere in its window presses it while it is visible and takes input.
    bool Default() const { return isDefault(); }
    void SetDefault(bool is_default) { setDefault(is_default); }
    bool DialogEnter() override;

    // Runs OnClick as a click would.
    void Click();

    TNotifyEvent OnClick;

protected:
    bool DrawsWithWidgetFont() const override { return true; }
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace vcl
