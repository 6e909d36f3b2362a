// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A panel: a face in its colour inside a bevel, and a caption on one line,
// centred and clipped to the area inside the bevel.
// Disabling a panel keeps all mouse input away from the controls on it,
// which keep their looks.

#include "vcl/control.h"

namespace vcl {

class TPanel : public TWidgetControl<QWidget> {
public:
    explicit TPanel(TComponent* owner);

    String Caption() const { return caption_; }
    void SetCaption(const String& caption);

    TBevelCut BevelOuter() const { return bevel_outer_; }
    void SetBevelOuter(TBevelCut bevel);
    int BevelWidth() const { return bevel_width_; }
    void SetBevelWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    String caption_;
    TBevelCut bevel_outer_ = TBevelCut::bvRaised;
    int bevel_width_ = 1;
};

}  // namespace vcl
