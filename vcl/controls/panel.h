// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the game. A panel: a face in its colour inside a bevel, and a caption
// on one line, centred and clipped to the area inside the bevel.
// Disabling a panel keeps all mouse input away from the controls on it,
// which keep their looks.
//
// A panel whose keyboard is on (a table, while assistive technology is
// active, surface.h) keeps the focus where Qt would move it on:
// - disabled, its widget stays enabled and its surface is frozen instead: it
//   takes no click, but its cells can still be walked and asked about (Qt
//   gives the focus up with the widget, BoardKeysTest.AFrozenBoardKeeps...);
// - hidden while it has the focus, it keeps it, for when it is shown again
//   (Qt moves it on, BoardKeysTest.NewGameKeepsTheFocusWhereItWas...).

#include "vcl/controls/control.h"

#include <functional>

namespace vcl {

class TSpeedButton;

class TPanel : public TWidgetControl<QWidget> {
public:
    explicit TPanel(TComponent* owner);
    ~TPanel() override;

    String Caption() const { return caption_; }
    void SetCaption(const String& caption);

    TBevelCut BevelOuter() const { return bevel_outer_; }
    void SetBevelOuter(TBevelCut bevel);
    int BevelWidth() const { return bevel_width_; }
    void SetBevelWidth(int width);

    // Whether assistive technology reads the panel as a table of the
    // graphic controls that show on it, its surface's grid. While assistive
    // technology is active, such a panel turns its surface's keyboard on
    // (surface.h): it is a Tab stop, and keys move a focus cell among them
    // and click it. With no assistive technology the panel takes no focus
    // and no key.
    bool AccessibleGrid() const { return accessible_grid_; }
    void SetAccessibleGrid(bool grid);

    // What assistive technology calls a speed button on the panel, and its
    // two actions, a left click (under Qt's press name: `name` is its
    // localised name) and a right click. An empty text keeps the button's
    // own name (its accessible name, else its caption), or the platform's
    // name for the action.
    struct TActionText {
        String name;
        String description;
    };
    std::function<String(const TSpeedButton&)> OnAccessibleName;
    std::function<TActionText(const TSpeedButton&, TMouseButton)> OnAccessibleAction;
    // The player asks with a key of the board's (input.h) about the focus
    // cell's row, or about the whole; the handler says the answer.
    enum class TAsk { akRow, akWhole };
    std::function<void(const TSpeedButton& focus, TAsk ask)> OnAccessibleAsk;

    // Assistive technology has become active or inactive, for a panel that
    // reads as a table (also called when it stops reading as one).
    void SetKeyboard(bool on);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void ApplyEnabled() override;

private:
    bool accessible_grid_ = false;
    std::uint64_t told_layout_ = 0;  // the layout assistive technology was last told of
    String caption_;
    TBevelCut bevel_outer_ = TBevelCut::bvRaised;
    int bevel_width_ = 1;
};

}  // namespace vcl
