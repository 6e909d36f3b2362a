// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/panel.h"

#include "vcl/graphics.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <vector>

namespace vcl {

namespace {

// The panels that read as tables, told when assistive technology becomes
// active or inactive. Made with the first such panel.
class TableWatch : public QAccessible::ActivationObserver {
public:
    static TableWatch& Get()
    {
        static TableWatch* watch = [] {
            auto* made = new TableWatch;
            QAccessible::installActivationObserver(made);
            return made;
        }();
        return *watch;
    }
    void Add(TPanel* panel)
    {
        if (std::find(panels_.begin(), panels_.end(), panel) == panels_.end())
            panels_.push_back(panel);
    }
    void Remove(TPanel* panel) { panels_.erase(std::remove(panels_.begin(), panels_.end(), panel), panels_.end()); }
    void accessibilityActiveChanged(bool active) override
    {
        for (TPanel* panel : std::vector<TPanel*>(panels_))
            panel->SetKeyboard(active);
    }

private:
    std::vector<TPanel*> panels_;
};

}  // namespace

TPanel::TPanel(TComponent* owner) : TWidgetControl<QWidget>(owner)
{
    // It fills all of itself: what lies under it need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TPanel::~TPanel()
{
    if (accessible_grid_)
        TableWatch::Get().Remove(this);
}

void TPanel::SetAccessibleGrid(bool grid)
{
    if (grid == accessible_grid_)
        return;
    accessible_grid_ = grid;
    if (grid)
        TableWatch::Get().Add(this);
    else
        TableWatch::Get().Remove(this);
    SetKeyboard(grid && QAccessible::isActive());
}

void TPanel::SetKeyboard(bool on)
{
    on = on && accessible_grid_;
    if (on == keyboard_)
        return;
    keyboard_ = on;
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
    InvalidateFocus();
}

bool TPanel::Shows(const TGraphicControl& control) const
{
    return control.Visible() && ClientRect().contains(control.BoundsRect().center()) &&
           ControlAt(control.BoundsRect().center()) == &control;
}

TGraphicControl* TPanel::FocusControl() const
{
    if (focus_ == nullptr)
        return nullptr;
    const std::vector<TGraphicControl*> controls = GraphicControls();
    if (std::find(controls.begin(), controls.end(), focus_) == controls.end() || !Shows(*focus_))
        return nullptr;
    return focus_;
}

void TPanel::SetFocusControl(TGraphicControl* control)
{
    if (control != nullptr && (control->Parent() != this || !Shows(*control)))
        return;
    if (control == FocusControl())
        return;
    InvalidateFocus();
    focus_ = control;
    InvalidateFocus();
    TellFocus();
}

// The nearest control that shows from `from` in a direction, on its row or
// in its column; from none, the first one, from the top left.
TGraphicControl* TPanel::Step(const TGraphicControl* from, int dx, int dy) const
{
    const QPoint at = from != nullptr ? from->BoundsRect().topLeft() : QPoint();
    TGraphicControl* best = nullptr;
    long long best_distance = LLONG_MAX;
    for (TGraphicControl* control : GraphicControls()) {
        if (control == from || !Shows(*control))
            continue;
        const QPoint to = control->BoundsRect().topLeft();
        long long distance = 0;
        if (from == nullptr)
            distance = static_cast<long long>(to.y()) * INT_MAX + to.x();
        else if (dx != 0 && to.y() == at.y() && (to.x() - at.x()) * dx > 0)
            distance = (to.x() - at.x()) * dx;
        else if (dy != 0 && to.x() == at.x() && (to.y() - at.y()) * dy > 0)
            distance = (to.y() - at.y()) * dy;
        else
            continue;
        if (distance < best_distance) {
            best = control;
            best_distance = distance;
        }
    }
    return best;
}

void TPanel::InvalidateFocus()
{
    if (TGraphicControl* focus = FocusControl())
        focus->Invalidate();
}

// Assistive technology hears of the focus control as the focused child of
// the panel's interface.
void TPanel::TellFocus()
{
    if (!keyboard_ || !hasFocus() || !QAccessible::isActive())
        return;
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(this);
    QAccessibleInterface* cell = panel != nullptr ? panel->focusChild() : nullptr;
    if (cell == nullptr)
        return;
    QAccessibleEvent focus(cell, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void TPanel::focusInEvent(QFocusEvent* event)
{
    TWidgetControl<QWidget>::focusInEvent(event);
    if (FocusControl() == nullptr)
        focus_ = Step(nullptr, 0, 0);
    InvalidateFocus();
    // Qt tells of the panel's own focus after this: the cell's comes next.
    QMetaObject::invokeMethod(this, [this] { TellFocus(); }, Qt::QueuedConnection);
}

void TPanel::focusOutEvent(QFocusEvent* event)
{
    TWidgetControl<QWidget>::focusOutEvent(event);
    InvalidateFocus();
}

void TPanel::keyPressEvent(QKeyEvent* event)
{
    TGraphicControl* focus = keyboard_ ? FocusControl() : nullptr;
    const TGridKey key = keyboard_ ? GridKeyOf(*event) : TGridKey::gkNone;
    if (key == TGridKey::gkNone) {
        TWidgetControl<QWidget>::keyPressEvent(event);
        return;
    }
    event->accept();
    // The focus control has gone while the panel kept the focus: a key
    // starts again from the first control.
    if (focus == nullptr) {
        SetFocusControl(Step(nullptr, 0, 0));
        return;
    }
    switch (key) {
    case TGridKey::gkLeft:
    case TGridKey::gkRight:
    case TGridKey::gkUp:
    case TGridKey::gkDown: {
        const int dx = key == TGridKey::gkLeft ? -1 : key == TGridKey::gkRight ? 1 : 0;
        const int dy = key == TGridKey::gkUp ? -1 : key == TGridKey::gkDown ? 1 : 0;
        if (TGraphicControl* next = Step(focus, dx, dy))
            SetFocusControl(next);
        break;
    }
    case TGridKey::gkLeftClick:
    case TGridKey::gkRightClick:
        ClickGraphic(*focus, key == TGridKey::gkLeftClick ? TMouseButton::mbLeft : TMouseButton::mbRight);
        break;
    default:
        break;
    }
}

void TPanel::SetCaption(const String& caption)
{
    caption_ = caption;
    update();
}

void TPanel::SetBevelOuter(TBevelCut bevel)
{
    bevel_outer_ = bevel;
    update();
}

void TPanel::SetBevelWidth(int width)
{
    bevel_width_ = std::max(width, 1);
    update();
}

bool TPanel::event(QEvent* event)
{
    const bool done = TWidgetControl<QWidget>::event(event);
    // The focus mark, over the graphic controls.
    if (event->type() == QEvent::Paint && keyboard_ && hasFocus()) {
        if (const TGraphicControl* focus = FocusControl()) {
            QPainter painter(this);
            painter.setClipRegion(static_cast<QPaintEvent*>(event)->region());
            painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            // A pen of one pixel draws a rectangle one pixel wider and taller.
            painter.drawRect(focus->BoundsRect().adjusted(3, 3, -5, -5));
        }
    }
    // A table whose cells were laid out while it was hidden is told to
    // assistive technology once, as it shows again.
    if (event->type() == QEvent::Show && accessible_grid_ && told_layout_ != LayoutVersion() &&
        QAccessible::isActive()) {
        told_layout_ = LayoutVersion();
        QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&reset);
    }
    return done;
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(Color()));
    const QRect inner = DrawBevel(painter, rect(), bevel_outer_, bevel_width_);
    if (caption_.isEmpty() || inner.isEmpty())
        return;

    // One line of text, centred on the height of a line, clipped to the
    // area inside the bevel.
    painter.setClipRect(inner);
    painter.setFont(Font().ToQFont());
    painter.setPen(ToQColor(Font().Color()));
    const int line = painter.fontMetrics().height();
    const QRect box(inner.left(), (inner.top() + inner.bottom() + 1 - line) / 2, inner.width(), line);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, caption_);
}

}  // namespace vcl
