// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/gauge.h"

#include "vcl/graphics.h"

#include <QBackingStore>
#include <QPainter>
#include <QWindow>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace vcl {

TGauge::TGauge(TComponent* owner) : TWidgetControl<QWidget>(owner)
{
    // It fills all of itself: what lies under it need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGauge::SetMaxValue(int value)
{
    if (value == max_)
        return;
    if (value < min_)
        throw std::invalid_argument("Gauge value out of range");
    max_ = value;
    if (progress_ > max_)
        progress_ = max_;
    Redraw();
}

void TGauge::SetProgress(int value)
{
    value = std::clamp(value, min_, max_);
    if (value == progress_)
        return;
    const int before = PercentDone();
    progress_ = value;
    const int now = PercentDone();
    if (now != before)
        Redraw();
    // Assistive technology hears of every tenth of the way and of the ends,
    // not of every step: a countdown of one step a second would speak all
    // the time.
    if (now / 10 != before / 10 || value == min_ || value == max_)
        NotifyAccessibleValue(*this, progress_);
}

int TGauge::PercentDone() const
{
    if (max_ == min_)
        return 0;
    const double part = 100.0 * (static_cast<double>(progress_) - min_) / (static_cast<double>(max_) - min_);
    return static_cast<int>(std::trunc(part));
}

void TGauge::Redraw()
{
    if (!Visible())
        return;
    ++redraws_;
    // At once: a handler that runs without the message loop still shows it.
    if (isVisible() && !DrawAtOnce())
        repaint();
}

// Draws the gauge straight into its window's backing store and puts only its
// own pixels on the screen. QWidget::repaint would first paint everything
// else that waits in the window (after New game, the whole board and the
// window at its new size), inside the handler that changed the gauge; that
// is left to the message loop. False where it cannot be done this way.
bool TGauge::DrawAtOnce()
{
    QWidget* top = window();
    QWindow* handle = top->windowHandle();
    QBackingStore* store = top->backingStore();
    if (handle == nullptr || store == nullptr || !handle->isExposed() || !updatesEnabled())
        return false;
    const QPoint offset = mapTo(top, QPoint(0, 0));
    const QRegion shown = visibleRegion();
    const QRegion area = shown.translated(offset);
    // The store may still have the window's last size; the gauge must lie
    // inside it.
    if (shown.isEmpty() || !QRect(QPoint(0, 0), store->size()).contains(area.boundingRect()))
        return false;
    store->beginPaint(area);
    {
        QPainter painter(store->paintDevice());
        painter.setClipRegion(area);
        painter.translate(offset);
        Draw(painter);
    }
    store->endPaint();
    store->flush(area, handle);
    return true;
}

QPoint TGauge::PieEndPoint(int percent, int w, int h)
{
    const double cx = w / 2;
    const double cy = h / 2;
    const double angle = (percent / 50.0 + 0.5) * std::numbers::pi;
    // nearbyint rounds halves to the even neighbour.
    return QPoint(static_cast<int>(std::nearbyint((1 - std::cos(angle)) * cx)),
                  static_cast<int>(std::nearbyint((1 - std::sin(angle)) * cy)));
}

void TGauge::Draw(QPainter& painter) const
{
    const int w = width();
    const int h = height();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(0, 0, w, h, ToQColor(Color()));
    if (kind_ != TGaugeKind::gkPie || w < 2 || h < 2)
        return;

    const QRect area(0, 0, w - 1, h - 1);
    painter.setPen(ToQColor(fore_color_));
    painter.setBrush(ToQColor(back_color_));
    painter.drawEllipse(area);

    const int percent = PercentDone();
    if (percent < 1)
        return;
    painter.setBrush(ToQColor(fore_color_));
    const QPoint end = PieEndPoint(percent, w, h);
    const QPoint top(w / 2, 0);
    if (end == top) {
        painter.drawEllipse(area);
        return;
    }
    // The angle of a point as seen from the ellipse's centre, measured on
    // the ellipse scaled to a circle, in degrees counter-clockwise from
    // 3 o'clock, as Qt counts them.
    const auto angle_of = [&](QPoint p) {
        const double dx = (p.x() - w / 2.0) / (w / 2.0);
        const double dy = (h / 2.0 - p.y()) / (h / 2.0);
        return std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    };
    const double start = angle_of(end);
    double span = angle_of(top) - start;
    while (span <= 0)
        span += 360.0;
    painter.drawPie(area, static_cast<int>(std::lround(start * 16)), static_cast<int>(std::lround(span * 16)));
}

void TGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Draw(painter);
}

}  // namespace vcl
