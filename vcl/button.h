#pragma once

// A push button. A click, the space bar while it has the focus, or Enter
// anywhere in its window when it is the default button runs OnClick.

#include "vcl/control.h"

#include <QPushButton>

namespace vcl {

class TButton : public TWidgetControl<QPushButton> {
public:
    explicit TButton(TComponent* owner);

    String Caption() const { return text(); }
    void SetCaption(const String& caption) { setText(caption); }

    bool Default() const { return isDefault(); }
    // Makes the button its form's default button (drawn with the default
    // frame); call it once the button is on the form.
    void SetDefault(bool is_default);

    // Runs OnClick as a click would.
    void Click();

    TNotifyEvent OnClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace vcl
