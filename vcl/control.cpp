// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/control.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

namespace vcl {

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_ != nullptr)
        owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    // Destroying a component may destroy others with it (a panel takes its
    // child controls along), and each takes itself off this list.
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        last->owner_ = nullptr;
        delete last;
    }
    if (owner_ != nullptr)
        std::erase(owner_->components_, this);
}

void TFont::Assign(const TFont& other)
{
    name_ = other.name_;
    height_ = other.height_;
    style_ = other.style_;
    color_ = other.color_;
    Changed();
}

QFont TFont::ToQFont() const
{
    QFont font(name_);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(height_ < 0 ? -height_ : std::max(height_, 1));
    font.setBold((style_ & fsBold) != 0);
    font.setItalic((style_ & fsItalic) != 0);
    font.setUnderline((style_ & fsUnderline) != 0);
    return font;
}

TControl::TControl(TComponent* owner) : TComponent(owner)
{
    font_.OnChange = [this] {
        if (!adopting_font_)
            parent_font_ = false;
        FontChanged();
    };
}

void TControl::InitWidget()
{
    QWidget& widget = Widget();
    widget.setAttribute(Qt::WA_DeleteOnClose, false);
    widget.setFont(font_.ToQFont());
}

TControl* TControl::Parent() const
{
    if (Widget().isWindow())
        return nullptr;
    return ControlOf(Widget().parentWidget());
}

void TControl::SetParent(TControl* parent)
{
    TControl* old_parent = Parent();
    if (parent == old_parent)
        return;
    QWidget& widget = Widget();
    const QRect bounds = widget.geometry();
    widget.setParent(parent != nullptr ? &parent->Widget() : nullptr);
    widget.setGeometry(bounds);
    if (parent != nullptr) {
        if (parent_font_) {
            adopting_font_ = true;
            font_.Assign(parent->Font());
            adopting_font_ = false;
        }
        // Qt hides a widget that changes parents; ours keeps its setting.
        widget.setVisible(visible_);
    }
    if (old_parent != nullptr)
        old_parent->ChildChanged(*this);
    if (parent != nullptr)
        parent->ChildChanged(*this);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    const QRect bounds(left, top, std::max(width, 0), std::max(height, 0));
    if (Widget().geometry() == bounds)
        return;
    Widget().setGeometry(bounds);
    Changed();
}

void TControl::SetVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    if (Widget().isWindow() || Parent() != nullptr)
        Widget().setVisible(visible);
    Changed();
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    Widget().setEnabled(enabled);
}

void TControl::SetColor(TColor color)
{
    if (color_ == color)
        return;
    color_ = color;
    Widget().update();
}

void TControl::SetCursor(TCursor cursor)
{
    cursor_ = cursor;
    if (cursor == TCursor::crHandPoint)
        Widget().setCursor(Qt::PointingHandCursor);
    else
        Widget().unsetCursor();
}

void TControl::SetTabOrder(int order)
{
    tab_order_ = order;
    ChainTabOrder(Widget().window());
}

// The Tab cycle of a window: depth first from the window, the controls on
// each parent in their TabOrder.
void TControl::ChainTabOrder(QWidget* window)
{
    std::vector<QWidget*> cycle;
    const std::function<void(QWidget*)> visit = [&](QWidget* parent) {
        std::vector<TControl*> children;
        for (QObject* object : parent->children()) {
            auto* widget = qobject_cast<QWidget*>(object);
            if (widget != nullptr && !widget->isWindow())
                if (TControl* control = ControlOf(widget))
                    children.push_back(control);
        }
        std::stable_sort(children.begin(), children.end(),
                         [](const TControl* a, const TControl* b) { return a->tab_order_ < b->tab_order_; });
        for (TControl* child : children) {
            if (child->tab_order_ >= 0)
                cycle.push_back(&child->Widget());
            visit(&child->Widget());
        }
    };
    visit(window);
    for (std::size_t i = 1; i < cycle.size(); ++i)
        QWidget::setTabOrder(cycle[i - 1], cycle[i]);
}

void TControl::FontChanged()
{
    Widget().setFont(font_.ToQFont());
    Widget().update();
}

void TControl::Changed()
{
    if (TControl* parent = Parent())
        parent->ChildChanged(*this);
}

TControl* ControlOf(QWidget* widget)
{
    return dynamic_cast<TControl*>(widget);
}

void NotifyAccessibleChange(QObject& control, bool state_too)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent name(&control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    if (state_too) {
        QAccessible::State changed;
        changed.checked = true;
        changed.pressed = true;
        QAccessibleStateChangeEvent state(&control, changed);
        QAccessible::updateAccessibility(&state);
    }
}

void NotifyAccessibleValue(QObject& control, int value)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent changed(&control, value);
    QAccessible::updateAccessibility(&changed);
}

PressWatch::PressWatch(QWidget& control, std::function<void()> lost) : control_(control), lost_(std::move(lost)) {}

PressWatch::~PressWatch()
{
    Stop();
}

void PressWatch::Start()
{
    if (watching_ || QCoreApplication::instance() == nullptr)
        return;
    QCoreApplication::instance()->installEventFilter(this);
    watching_ = true;
}

void PressWatch::Stop()
{
    if (!watching_)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    watching_ = false;
}

bool PressWatch::CanBeReleased() const
{
    const QWidget* top = control_.window();
    if (!control_.isVisible() || !top->isVisible() || top->isMinimized())
        return false;
    if (const QWindow* native = top->windowHandle(); native != nullptr && !native->isExposed())
        return false;
    return QApplication::activePopupWidget() == nullptr;
}

bool PressWatch::EndsThePress(QObject* receiver, QEvent* event) const
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        // The left button's release went to another widget: a popup had the
        // pointer. (On its way to the control it first passes the native
        // window, which is no widget.)
        return receiver != &control_ && receiver->isWidgetType() &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    case QEvent::Show:
        // A popup takes the pointer as it opens.
        return receiver->isWidgetType() && static_cast<QWidget*>(receiver)->windowType() == Qt::Popup;
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
        return (receiver == &control_ || receiver == control_.window() ||
                receiver == control_.window()->windowHandle()) &&
               !CanBeReleased();
    default:
        return false;
    }
}

bool PressWatch::eventFilter(QObject* receiver, QEvent* event)
{
    if (watching_ && EndsThePress(receiver, event)) {
        Stop();
        // A copy: the call may end the watch's owner.
        const std::function<void()> lost = lost_;
        if (lost)
            lost();
    }
    return false;
}

}  // namespace vcl
