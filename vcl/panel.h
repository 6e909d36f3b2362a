#pragma once

// A panel: a face in its colour inside an outer and an inner bevel, and a
// caption on one line, centred and clipped to the area inside the bevels.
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
    TBevelCut BevelInner() const { return bevel_inner_; }
    void SetBevelInner(TBevelCut bevel);
    int BevelWidth() const { return bevel_width_; }
    void SetBevelWidth(int width);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);

    // The area inside the bevels.
    QRect InnerRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    String caption_;
    TBevelCut bevel_outer_ = TBevelCut::bvRaised;
    TBevelCut bevel_inner_ = TBevelCut::bvNone;
    int bevel_width_ = 1;
    TAlignment alignment_ = TAlignment::taCenter;
};

// Draws a bevel `width` pixels wide just inside `rect`, and returns the rect
// inside it.
QRect DrawBevel(class QPainter& painter, QRect rect, TBevelCut cut, int width);

}  // namespace vcl
