// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the game. A top-level window. With AutoSize on, its client area always
// fits its visible controls exactly, at once, also in the middle of a
// handler; nothing else (the user's dragging of the frame included) changes
// its size. The window system hears of the program's fits once, with the
// final size, when the handlers end.

#include "vcl/controls/control.h"

#include <QPoint>
#include <QSize>

#include <vector>

namespace vcl {

enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

class TForm : public TWidgetControl<QWidget> {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    String Caption() const { return windowTitle(); }
    void SetCaption(const String& caption) { setWindowTitle(caption); }

    // The position of the window's outer top-left corner on the screen: the
    // values the program last set. A window manager answers a move later,
    // and its answer to an earlier move may come after a later one was asked
    // for; reading the window system's last report back would then lose the
    // later move. A position that the program never asked for (the player
    // dragged the window, or the window manager placed it) is taken.
    int Left() const { return left_; }
    int Top() const { return top_; }
    void SetLeft(int left);
    void SetTop(int top);

    // The client area as the program last fitted it, also while its one
    // request to the window system waits for the handlers to end.
    int ClientWidth() const { return ClientSize().width(); }
    int ClientHeight() const { return ClientSize().height(); }
    QSize ClientSize() const { return fit_waiting_ ? fit_ : size(); }

    bool AutoSize() const { return auto_size_; }
    void SetAutoSize(bool auto_size);

    unsigned BorderIcons() const { return border_icons_; }
    void SetBorderIcons(unsigned icons);

    // A colour key for layered windows. This platform has no colour-keyed
    // windows, so the setting is kept and has no effect.
    bool TransparentColor() const { return transparent_color_; }
    void SetTransparentColor(bool on) { transparent_color_ = on; }
    TColor TransparentColorValue() const { return transparent_color_value_; }
    void SetTransparentColorValue(TColor color) { transparent_color_value_ = color; }

    // The control that has the focus when the window becomes active.
    void SetActiveControl(TControl* control);

    // Runs once the form and its controls are made, through the handler
    // guard: DoCreate calls it.
    TNotifyEvent OnCreate;
    void DoCreate();

    // Shows the window and fits it to its controls. Closing the last window
    // ends the message loop.
    void Show();

protected:
    void ChildChanged(TControl& child) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Works out the fit. A change the program made while a handler runs is
    // sent to the window system once, when the handlers end; any other at
    // once.
    void FitToControls(bool at_once = false);
    void SendFit();
    void MoveTo(int left, int top);
    // Where the client area goes for the frame at Left, Top.
    QRect ClientPlace(QSize size) const;
    void AskForPlace(QSize size);
    void FaultInNewPixels();
    void HoldPaintUntilExposed();
    void EndHold();
    void CheckMapped();

    bool auto_size_ = false;
    bool fitting_ = false;
    // The fit waiting for the end of the handlers, and whether the place
    // was set meanwhile.
    QSize fit_;
    bool fit_waiting_ = false;
    bool place_waiting_ = false;
    // The grown window is painted once the window system shows its new
    // area, not before, when what the paint sends would miss it.
    bool holding_ = false;
    bool paint_held_ = false;
    int holds_ = 0;
    // Whether the window system has shown the window since it was last
    // shown, and how often that was checked.
    bool mapped_ = false;
    int map_checks_ = 0;
    unsigned border_icons_ = biSystemMenu | biMinimize | biMaximize;
    bool transparent_color_ = false;
    TColor transparent_color_value_ = clBtnFace;
    int left_ = 0;
    int top_ = 0;
    // Positions asked for since the window system last put the window
    // somewhere of its own: a report of one of them is an answer, not a move.
    std::vector<QPoint> asked_;
    // Sizes the fit asked for lately: a report of one of them is an answer
    // that may come late, not a size of another's choosing.
    std::vector<QSize> asked_sizes_;
    // The last place asked for was the one that the native window last
    // heard of, and Qt did not pass it on.
    bool place_unsent_ = false;
    // The window's store of pixels as it was last faulted in whole.
    const void* faulted_in_ = nullptr;
    qsizetype faulted_in_size_ = 0;
};

}  // namespace vcl
