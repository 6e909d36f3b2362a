// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A speed button: a windowless-style button that can latch down.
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

#include "vcl/control.h"
#include "vcl/graphics.h"

#include <functional>
#include <map>
#include <utility>

namespace vcl {

class TSpeedButton : public TWidgetControl<QWidget> {
public:
    explicit TSpeedButton(TComponent* owner);
    ~TSpeedButton() override;

    bool Down() const { return down_; }
    void SetDown(bool down);

    int GroupIndex() const { return group_index_; }
    void SetGroupIndex(int group_index);

    bool AllowAllUp() const { return allow_all_up_; }
    void SetAllowAllUp(bool allow_all_up) { allow_all_up_ = allow_all_up; }

    bool Flat() const { return flat_; }
    void SetFlat(bool flat);

    // A flat button is transparent: where it draws no edge, its parent
    // shows through.
    bool Transparent() const { return true; }

    String Caption() const { return caption_; }
    void SetCaption(const String& caption);

    // The button's own copy of a picture; assigning an empty picture clears
    // it and keeps the image count.
    const TBitmap& Glyph() const { return glyph_; }
    void SetGlyph(const TBitmap& glyph);

    // How many images stand side by side in the picture (1 to 4).
    int NumGlyphs() const { return num_glyphs_; }
    void SetNumGlyphs(int count);

    // Runs OnClick.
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

    // What assistive technology calls a speed button. A program may give its
    // buttons names of its own through the hook; where it has none, or
    // answers with an empty text, the name is the accessible name, else the
    // caption.
    using TNameHook = std::function<String(const TSpeedButton&)>;
    static void SetAccessibleNameHook(TNameHook hook);
    String AccessibleText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void FontChanged() override { update(); }

private:
    static std::map<std::pair<const QWidget*, int>, TSpeedButton*>& LatchedInGroup();
    void JoinGroup();
    void LeaveGroup();
    // A press in progress ends without a click.
    void EndPress();
    int FrameWidth() const { return flat_ ? 1 : 2; }

    bool down_ = false;
    const QWidget* latched_on_ = nullptr;  // the parent whose group it is latched in
    bool held_ = false;      // pushed in by the left button under the pointer
    bool dragging_ = false;  // the left button went down on this button
    bool hot_ = false;       // the pointer is over it
    // A press whose release will not come ends as the platform ends it.
    PressWatch watch_{*this, [this] { EndPress(); }};
    int group_index_ = 0;
    bool allow_all_up_ = false;
    bool flat_ = false;
    String caption_;
    TBitmap glyph_;
    int num_glyphs_ = 1;
};

}  // namespace vcl
