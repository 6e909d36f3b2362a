// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the game. A gauge that shows Progress between MinValue and MaxValue. It
// draws itself again only when its whole percentage changes, and only when
// it is visible: with the window's next paint, or, while a handler keeps the
// message loop waiting, itself, at most once a display frame. Assistive
// technology hears of its value every tenth of the way and at its ends.

#include "vcl/controls/control.h"

#include <functional>

namespace vcl {

enum class TGaugeKind { gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle };
enum class TBorderStyle { bsNone, bsSingle };

class TGauge : public TWidgetControl<QWidget> {
public:
    explicit TGauge(TComponent* owner);

    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    // Refused with std::invalid_argument when below MinValue; lowers
    // Progress to the new maximum when it was higher.
    void SetMaxValue(int value);
    int Progress() const { return progress_; }
    // Clamped into MinValue to MaxValue.
    void SetProgress(int value);

    // trunc(100 × (Progress − MinValue) ÷ (MaxValue − MinValue)); 0 when the
    // two ends are equal.
    int PercentDone() const;

    // Only the pie is drawn: a gauge of any other kind shows only its
    // colour. ShowText and BorderStyle are kept and have no effect: no text
    // and no border is drawn.
    TGaugeKind Kind() const { return kind_; }
    void SetKind(TGaugeKind kind) { kind_ = kind; Redraw(); }
    bool ShowText() const { return show_text_; }
    void SetShowText(bool show) { show_text_ = show; Redraw(); }
    TBorderStyle BorderStyle() const { return border_style_; }
    void SetBorderStyle(TBorderStyle style) { border_style_ = style; Redraw(); }
    TColor BackColor() const { return back_color_; }
    void SetBackColor(TColor color) { back_color_ = color; Redraw(); }
    TColor ForeColor() const { return fore_color_; }
    void SetForeColor(TColor color) { fore_color_ = color; Redraw(); }

    // What assistive technology reads as its value, for a Progress; without
    // it, the percentage.
    std::function<String(int progress)> OnAccessibleValue;

    // How often the gauge has drawn itself anew while visible, and how often
    // it sent itself to the screen without waiting for the message loop.
    int RedrawCount() const { return redraws_; }
    int UploadCount() const { return uploads_; }

    // The clock that paces those uploads, in milliseconds: tests put their
    // own in place; an empty function restores the steady clock.
    static void SetFrameClock(std::function<long long()> clock);

    // The end point of the pie's sector for a percentage, on an area of
    // w × h: the sector runs from the radius through it counter-clockwise to
    // the top of the ellipse.
    static QPoint PieEndPoint(int percent, int w, int h);

    // Draws the gauge as it is now onto `painter`, in its own coordinates.
    void Draw(class QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Redraw();
    bool DrawAtOnce();
    int FrameMs() const;

    const int min_ = 0;
    int max_ = 100;
    int progress_ = 0;
    TGaugeKind kind_ = TGaugeKind::gkHorizontalBar;
    bool show_text_ = true;
    TBorderStyle border_style_ = TBorderStyle::bsSingle;
    TColor back_color_ = clWhite;
    TColor fore_color_ = clBlack;
    int redraws_ = 0;
    int uploads_ = 0;
    // A redraw waits for the window's next paint, since waiting_since_.
    bool waiting_ = false;
    long long waiting_since_ = 0;
};

}  // namespace vcl
