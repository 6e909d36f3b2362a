// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the game. An up-down: two arrows that step a number shown in its
// associated edit.
//
// Reading `Position` first looks at the edit's text: a whole number in plain
// decimal digits from Min to Max becomes the position; any other text leaves
// the position as it was. Reading never changes the text. A step (an arrow
// clicked or held down, or the Up and Down keys in the edit) moves the
// position by Increment, stopping at Min and Max, and writes it to the edit.
//
// A held arrow lets go when its release comes, and also when the release can
// no longer come to it: a popup takes the pointer, the window is hidden,
// minimised or unmapped. It never steps by itself after that.

#include "vcl/controls/control.h"

#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>

namespace vcl {

class PressWatch;
class TEdit;

enum class TUDOrientation { udHorizontal, udVertical };

class TUpDown : public TWidgetControl<QWidget> {
public:
    explicit TUpDown(TComponent* owner);
    ~TUpDown() override;

    TEdit* Associate() const { return associate_; }
    // Places the up-down against the right edge of the edit, at its top and
    // with its height, and shows the position in it.
    void SetAssociate(TEdit* edit);

    TUDOrientation Orientation() const { return orientation_; }
    void SetOrientation(TUDOrientation orientation);

    std::int16_t Min() const { return min_; }
    void SetMin(std::int16_t min) { min_ = min; }
    std::int16_t Max() const { return max_; }
    void SetMax(std::int16_t max) { max_ = max; }
    int Increment() const { return increment_; }
    void SetIncrement(int increment) { increment_ = increment; }

    std::int16_t Position();
    // The position last set or read, without looking at the edit.
    std::int16_t LastPosition() const { return position_; }
    void SetPosition(int position);

    // One step up (+1) or down (-1), as an arrow or key does.
    void Step(int direction);

    // The value that `text` stands for, if it is a whole number in plain
    // decimal digits from `min` to `max`.
    static std::optional<int> ParseValue(const String& text, int min, int max);

    // The arrow under a point: +1 for the one that steps up, -1 for the one
    // that steps down.
    int ArrowAt(QPoint pos) const;

    // Whether a held arrow repeats its step, and the arrow drawn pushed in
    // (+1, -1, or 0 for none).
    bool Repeating() const { return repeat_.isActive(); }
    int PushedArrow() const { return pressed_over_ ? pressed_arrow_ : 0; }

    // What the repeat does at each tick of its timer while an arrow is held;
    // a test calls it to hold an arrow for as long as it likes without
    // waiting for the timer.
    void RepeatTick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void StopRepeat();

    TEdit* associate_ = nullptr;
    TUDOrientation orientation_ = TUDOrientation::udVertical;
    std::int16_t min_ = 0;
    std::int16_t max_ = 100;
    int increment_ = 1;
    std::int16_t position_ = 0;

    int pressed_arrow_ = 0;  // the arrow the left button holds, or 0
    bool pressed_over_ = false;
    QTimer repeat_;
    std::unique_ptr<PressWatch> watch_;
};

}  // namespace vcl
