// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/controls/panel.h"

#include "vcl/base/graphics.h"
#include "vcl/base/guard.h"
#include "vcl/board/input.h"
#include "vcl/controls/speedbutton.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>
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
    Surface().SetAskHandler([this](TGridKey key, TPointerTarget& focus) {
        auto* cell = dynamic_cast<TSpeedButton*>(GraphicControlOf(&focus));
        if (cell != nullptr && OnAccessibleAsk)
            CallHandler([&] { OnAccessibleAsk(*cell, key == TGridKey::gkAskRow ? TAsk::akRow : TAsk::akWhole); });
    });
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
    Surface().SetKeyboard(on);
    ApplyEnabled();
}

void TPanel::ApplyEnabled()
{
    const bool keeps_focus = Surface().Keyboard();
    Surface().SetFrozen(keeps_focus && !Enabled());
    setEnabled(keeps_focus || Enabled());
}

bool TPanel::focusNextPrevChild(bool next)
{
    // Asked by Qt as the panel is hidden with the focus on it.
    if (Surface().Keyboard() && !isVisible())
        return true;
    return TWidgetControl<QWidget>::focusNextPrevChild(next);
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
    // A table whose cells were laid out while it was hidden is told to
    // assistive technology once, as it shows again.
    if (event->type() == QEvent::Show && accessible_grid_ && told_layout_ != Surface().LayoutVersion() &&
        QAccessible::isActive()) {
        told_layout_ = Surface().LayoutVersion();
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
