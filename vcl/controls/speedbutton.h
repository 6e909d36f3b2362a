// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the game. A speed button: a windowless button that can latch down. Its
// parent's surface draws it and hands it the mouse (TGraphicControl).
//
// Mouse rules:
// - pressing the left button draws it pushed in while the pointer is over it;
// - releasing the left button runs OnMouseUp first; then, if the pointer is
//   still over the button, it latches (when it has a group index) and OnClick
//   runs; a release elsewhere does nothing more;
// - releasing the right or middle button runs only OnMouseUp, on the button
//   it is let go over, wherever it went down: only the left button holds the
//   mouse to the button it went down on;
// - a double click counts as two clicks.
//
// `Down` latches only with a group index other than 0, and comes up again only
// while `AllowAllUp` is on. Latching releases any other latched button with
// the same group index on the same parent.

#include "vcl/base/bitmap.h"
#include "vcl/controls/control.h"

#include <functional>
#include <map>
#include <utility>

namespace vcl {

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* owner);
    ~TSpeedButton() override;

    bool Down() const { return down_; }
    void SetDown(bool down);

    int GroupIndex() const { return group_index_; }
    void SetGroupIndex(int group_index);

    bool AllowAllUp() const { return allow_all_up_; }
    void SetAllowAllUp(bool allow_all_up) { allow_all_up_ = allow_all_up; }

    // A flat button draws an edge only while it is pushed in or the pointer
    // is over it, and elsewhere lets its parent show through; a button that
    // is not flat fills its face.
    bool Flat() const { return flat_; }
    void SetFlat(bool flat);

    String Caption() const { return caption_; }
    void SetCaption(const String& caption);

    // The button's own copy of a picture; assigning an empty picture clears
    // it and keeps the image count.
    const TBitmap& Glyph() const { return glyph_; }
    void SetGlyph(const TBitmap& glyph);

    // How many images stand side by side in the picture (1 to 4).
    int NumGlyphs() const { return num_glyphs_; }
    void SetNumGlyphs(int count);

    // Runs OnClick, as a click would: an error that escapes it goes to the
    // error box.
    void Click();

    TNotifyEvent OnClick;
    TMouseEvent OnMouseUp;

    // Where the picture and the caption are drawn, in the button's own
    // coordinates, for the state it is in now.
    struct Placement {
        QRect glyph;    // empty without a picture
        QRect caption;  // empty without a caption
    };
    Placement ContentPlacement() const;

    // Whether the left button holds it pushed in at the moment.
    bool Held() const { return held_; }
    // Whether the pointer is over it (a flat button then shows its edge).
    bool Hot() const { return hot_; }

    void Draw(QPainter& painter) const override;

    // Assistive technology may click a speed button with the left button or
    // the right one (the surface's RequestClick): the same handlers run, in
    // the same order, as when the mouse is let go over its middle. Its name
    // is its accessible name, else its caption; a panel may name the buttons
    // on it (TPanel).

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y, bool over) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void CancelMode() override;
    void AssistiveClick(TMouseButton button) override;
    void ParentChanged(TWinControl* old_parent) override;
    void FontChanged() override;

private:
    void Release(TMouseButton button, TShiftState shift, int x, int y, bool over);
    static std::map<std::pair<const TWinControl*, int>, TSpeedButton*>& LatchedInGroup();
    void JoinGroup();
    void LeaveGroup();
    int FrameWidth() const { return flat_ ? 1 : 2; }

    const TWinControl* latched_on_ = nullptr;  // the parent whose group it is latched in
    String caption_;
    mutable QSize caption_size_;  // measured in the font when first needed
    TBitmap glyph_;
    int num_glyphs_ = 1;
    int group_index_ = 0;
    bool down_ = false;
    bool allow_all_up_ = false;
    bool flat_ = false;
    bool held_ = false;      // pushed in by the left button under the pointer
    bool dragging_ = false;  // the left button went down on this button
    bool hot_ = false;       // the pointer is over it
};

}  // namespace vcl
