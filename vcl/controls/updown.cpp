// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/controls/updown.h"

#include "vcl/base/graphics.h"
#include "vcl/board/input.h"
#include "vcl/board/notices.h"
#include "vcl/controls/edit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vcl {

namespace {

constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 100;

}  // namespace

TUpDown::TUpDown(TComponent* owner)
    : TWidgetControl<QWidget>(owner), watch_(std::make_unique<PressWatch>(*this, [this] { StopRepeat(); }))
{
    setFocusPolicy(Qt::NoFocus);
    repeat_.setSingleShot(false);
    connect(&repeat_, &QTimer::timeout, this, &TUpDown::RepeatTick);
}

TUpDown::~TUpDown() = default;

void TUpDown::SetAssociate(TEdit* edit)
{
    if (associate_ != nullptr)
        associate_->removeEventFilter(this);
    associate_ = edit;
    if (associate_ == nullptr)
        return;
    associate_->installEventFilter(this);
    SetBounds(associate_->Left() + associate_->Width(), associate_->Top(), Width(), associate_->Height());
    SetPosition(position_);
}

void TUpDown::SetOrientation(TUDOrientation orientation)
{
    orientation_ = orientation;
    update();
}

std::optional<int> TUpDown::ParseValue(const String& text, int min, int max)
{
    if (text.isEmpty())
        return std::nullopt;
    long long value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > max)
            return std::nullopt;  // also keeps long numbers from overflowing
    }
    if (value < min)
        return std::nullopt;
    return static_cast<int>(value);
}

std::int16_t TUpDown::Position()
{
    if (associate_ != nullptr) {
        if (const auto value = ParseValue(associate_->Text(), min_, max_))
            position_ = static_cast<std::int16_t>(*value);
    }
    return position_;
}

void TUpDown::SetPosition(int position)
{
    position_ = static_cast<std::int16_t>(std::clamp<int>(position, min_, max_));
    if (associate_ != nullptr) {
        associate_->SetText(String::number(position_));
        // The edit reads as the spin box that it is.
        NotifyAccessibleValue(*associate_, position_);
    }
}

void TUpDown::Step(int direction)
{
    const int from = Position();
    SetPosition(from + direction * increment_);
}

int TUpDown::ArrowAt(QPoint pos) const
{
    if (!rect().contains(pos))
        return 0;
    if (orientation_ == TUDOrientation::udHorizontal)
        return pos.x() < width() / 2 ? -1 : +1;
    return pos.y() < height() / 2 ? +1 : -1;
}

void TUpDown::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressed_arrow_ = ArrowAt(event->position().toPoint());
    pressed_over_ = pressed_arrow_ != 0;
    if (pressed_arrow_ == 0)
        return;
    Step(pressed_arrow_);
    repeat_.start(kFirstRepeatMs);
    watch_->Start();
    update();
}

void TUpDown::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed_arrow_ == 0)
        return;
    const bool over = ArrowAt(event->position().toPoint()) == pressed_arrow_;
    if (over != pressed_over_) {
        pressed_over_ = over;
        update();
    }
}

void TUpDown::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        StopRepeat();
}

void TUpDown::RepeatTick()
{
    // Whatever event told of it, a hold that can no longer be let go here
    // ends before it steps again.
    if (!watch_->CanBeReleased()) {
        StopRepeat();
        return;
    }
    repeat_.setInterval(kRepeatMs);
    if (pressed_over_)
        Step(pressed_arrow_);
}

void TUpDown::StopRepeat()
{
    repeat_.stop();
    watch_->Stop();
    const bool pushed = pressed_arrow_ != 0;
    pressed_arrow_ = 0;
    pressed_over_ = false;
    if (pushed)
        update();
}

void TUpDown::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        StopRepeat();
    QWidget::changeEvent(event);
}

void TUpDown::hideEvent(QHideEvent* event)
{
    StopRepeat();
    QWidget::hideEvent(event);
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == associate_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            Step(key->key() == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TUpDown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const bool horizontal = orientation_ == TUDOrientation::udHorizontal;
    const QRect first = horizontal ? QRect(0, 0, width() / 2, height()) : QRect(0, 0, width(), height() / 2);
    const QRect second = horizontal ? QRect(width() / 2, 0, width() - width() / 2, height())
                                    : QRect(0, height() / 2, width(), height() - height() / 2);
    // The first half steps down across and up along a vertical up-down.
    const int first_arrow = horizontal ? -1 : +1;

    for (int i = 0; i < 2; ++i) {
        const QRect& half = i == 0 ? first : second;
        const int arrow = i == 0 ? first_arrow : -first_arrow;
        const bool pushed = pressed_arrow_ == arrow && pressed_over_;
        painter.fillRect(half, ToQColor(clBtnFace));
        DrawBevel(painter, half, pushed ? TBevelCut::bvLowered : TBevelCut::bvRaised, 1);

        const int size = std::max(2, std::min(half.width(), half.height()) / 4);
        QPoint c = half.center() + (pushed ? QPoint(1, 1) : QPoint(0, 0));
        QPolygon triangle;
        if (horizontal && arrow < 0)
            triangle << c + QPoint(-size / 2, 0) << c + QPoint(size / 2, -size) << c + QPoint(size / 2, size);
        else if (horizontal)
            triangle << c + QPoint(size / 2, 0) << c + QPoint(-size / 2, -size) << c + QPoint(-size / 2, size);
        else if (arrow > 0)
            triangle << c + QPoint(0, -size / 2) << c + QPoint(-size, size / 2) << c + QPoint(size, size / 2);
        else
            triangle << c + QPoint(0, size / 2) << c + QPoint(-size, -size / 2) << c + QPoint(size, -size / 2);
        const QColor ink = ToQColor(isEnabled() ? clBtnText : clGrayText);
        painter.setPen(ink);
        painter.setBrush(ink);
        painter.drawPolygon(triangle);
    }
}

}  // namespace vcl
