// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/controls/gauge.h"

#include "vcl/base/graphics.h"
#include "vcl/board/notices.h"

#include <QBackingStore>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>

#include <array>
#include <chrono>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace vcl {

namespace {

// The sine of a hundredth of a turn times `step`, for the pie's hundred
// steps. The first quarter is summed from its series when the program is
// built and the rest follows by symmetry, so drawing the pie reads no
// trigonometry tables at run time: they would cost a few hundred kilobytes
// of resident memory for one gauge.
constexpr long double SeriesSine(long double x)
{
    long double term = x;
    long double sum = x;
    for (int n = 1; n <= 20; ++n) {
        term *= -x * x / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

constexpr std::array<double, 26> kQuarterTurnSines = [] {
    std::array<double, 26> sines{};
    for (int step = 0; step < 25; ++step)
        sines[step] = static_cast<double>(SeriesSine(step * std::numbers::pi_v<long double> / 50));
    sines[25] = 1;
    return sines;
}();

constexpr double StepSine(int step)
{
    step %= 100;
    if (step < 0)
        step += 100;
    if (step <= 25)
        return kQuarterTurnSines[step];
    if (step <= 50)
        return kQuarterTurnSines[50 - step];
    if (step <= 75)
        return -kQuarterTurnSines[step - 50];
    return -kQuarterTurnSines[100 - step];
}

constexpr double StepCosine(int step) { return StepSine(step + 25); }

std::function<long long()> frame_clock;

long long NowMs()
{
    if (frame_clock)
        return frame_clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void TGauge::SetFrameClock(std::function<long long()> clock)
{
    frame_clock = std::move(clock);
}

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
    if (!isVisible())
        return;
    // The window's next paint draws it, with everything else it sends. A
    // handler that keeps the message loop waiting for longer than a frame
    // (a slow build of the board) still shows each frame's state: the gauge
    // then sends itself, once a frame, not at every change.
    const long long now = NowMs();
    if (!waiting_) {
        waiting_ = true;
        waiting_since_ = now;
        update();
        return;
    }
    if (now - waiting_since_ >= FrameMs() && DrawAtOnce()) {
        ++uploads_;
        waiting_since_ = now;
    }
}

int TGauge::FrameMs() const
{
    const QScreen* shown_on = screen();
    const double rate = shown_on != nullptr ? shown_on->refreshRate() : 0;
    return rate >= 10 ? static_cast<int>(1000 / rate) : 16;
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
    // The pie starts at 12 o'clock and runs clockwise: at `percent` its
    // edge is (percent / 100) of a turn past the top, on the ellipse.
    // Rounded to the nearest pixel: the coordinates are never negative, and
    // no end point lies halfway between two pixels.
    return QPoint(static_cast<int>((1 + StepSine(percent)) * cx + 0.5),
                  static_cast<int>((1 - StepCosine(percent)) * cy + 0.5));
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
    // The sector is the ellipse itself, drawn again in the fore colour where
    // it lies between the two radii, and then the radii: the arc is the
    // ellipse's own edge, pixel for pixel. The region between the radii
    // reaches past the ellipse; it turns through the corners of the area
    // that the sector has passed (scaled to a square, they stand at one,
    // three, five and seven eighths of a turn past the top).
    const QRectF box(area);
    const QPointF centre = box.center();
    const auto beyond = [&](QPointF p) { return centre + 2 * (p - centre); };
    QPolygonF between{centre, beyond(top)};
    const QPointF corners[] = {box.topRight(), box.bottomRight(), box.bottomLeft(), box.topLeft()};
    for (int k = 0; k < 4 && percent > 25 * k + 12; ++k)
        between << beyond(corners[k]);
    between << beyond(end);
    QPainterPath clip;
    clip.addPolygon(between);
    painter.save();
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.drawEllipse(area);
    painter.restore();
    // The radii end where they meet the ellipse's outline, a pixel inside
    // its edge: the outline's own pixels are drawn already.
    const double a = std::max(box.width() / 2 - 1, 0.5);
    const double b = std::max(box.height() / 2 - 1, 0.5);
    const auto on_edge = [&](QPointF p) {
        const QPointF d = p - centre;
        const double reach = std::sqrt((d.x() / a) * (d.x() / a) + (d.y() / b) * (d.y() / b));
        return reach > 0 ? centre + d / reach : centre;
    };
    painter.drawLine(centre, on_edge(top));
    painter.drawLine(centre, on_edge(end));
}

void TGauge::paintEvent(QPaintEvent*)
{
    waiting_ = false;
    QPainter painter(this);
    Draw(painter);
}

void TGauge::hideEvent(QHideEvent* event)
{
    // A hidden gauge is painted when it is shown again, as all of it.
    waiting_ = false;
    TWidgetControl<QWidget>::hideEvent(event);
}

}  // namespace vcl
