// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/controls/control.h"

#include "vcl/board/notices.h"

#include <algorithm>

namespace vcl {

// --- TComponent -------------------------------------------------------------

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_ != nullptr)
        owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_ != nullptr)
        std::erase(owner_->components_, this);
}

void TComponent::DestroyComponents()
{
    // Destroying a component may destroy others with it (a panel takes its
    // child controls along), and each takes itself off this list.
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        last->owner_ = nullptr;
        delete last;
    }
}

// --- TFont ------------------------------------------------------------------

const String& TFont::Name() const
{
    static const String name = QStringLiteral("MS Sans Serif");
    return name;
}

void TFont::Assign(const TFont& other)
{
    height_ = other.height_;
    style_ = other.style_;
    color_ = other.color_;
    Changed();
}

void TFont::Changed()
{
    qfont_made_ = false;
    if (control_ != nullptr)
        control_->FontSettingsChanged();
}

const QFont& TFont::ToQFont() const
{
    if (!qfont_made_) {
        // The face that stands in for the layout's own is asked for by name:
        // a face the system lacks would first be looked for in vain, with a
        // search through the fallbacks for each size and weight.
        QFont font;
        const QStringList stand_ins = QFont::substitutes(Name());
        font.setFamilies(stand_ins.isEmpty() ? QStringList{Name()} : stand_ins);
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(height_ < 0 ? -height_ : std::max(height_, 1));
        font.setBold((style_ & fsBold) != 0);
        font.setItalic((style_ & fsItalic) != 0);
        font.setUnderline((style_ & fsUnderline) != 0);
        qfont_ = font;
        qfont_made_ = true;
    }
    return qfont_;
}

// --- TControl ---------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner), font_(this) {}

void TControl::FontSettingsChanged()
{
    if (!adopting_font_)
        parent_font_ = false;
    FontChanged();
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    const QRect bounds(left, top, std::max(width, 0), std::max(height, 0));
    if (BoundsRect() == bounds)
        return;
    ApplyBounds(bounds);
    Changed();
}

void TControl::SetVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    ApplyVisible();
    Changed();
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    ApplyEnabled();
}

void TControl::SetColor(TColor color)
{
    if (color_ == color)
        return;
    color_ = color;
    Invalidate();
}

void TControl::SetCursor(TCursor cursor)
{
    cursor_ = cursor;
    ApplyCursor();
}

void TControl::SetAccessibleName(const String& name)
{
    accessible_name_ = name;
    if (QWidget* widget = Handle())
        widget->setAccessibleName(name);
}

void TControl::AdoptParentFont()
{
    if (parent_ == nullptr || !parent_font_)
        return;
    adopting_font_ = true;
    font_.Assign(parent_->Font());
    adopting_font_ = false;
}

void TControl::Changed()
{
    if (parent_ != nullptr)
        parent_->ChildChanged(*this);
}

// --- TGraphicControl --------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

TGraphicControl::~TGraphicControl()
{
    if (parent_ != nullptr)
        parent_->surface_.Remove(*this);
    ForgetAccessible(*this);
}

void TGraphicControl::SetParent(TWinControl* parent)
{
    TWinControl* old_parent = parent_;
    if (parent == old_parent)
        return;
    if (old_parent != nullptr)
        old_parent->surface_.Remove(*this);
    parent_ = parent;
    if (parent != nullptr) {
        parent->surface_.Add(*this);
        AdoptParentFont();
    }
    ParentChanged(old_parent);
    if (old_parent != nullptr)
        old_parent->ChildChanged(*this);
    if (parent != nullptr) {
        Invalidate();
        parent->ChildChanged(*this);
    }
}

bool TGraphicControl::Showing() const
{
    return Visible() && parent_ != nullptr && parent_->Widget().isVisible();
}

void TGraphicControl::Invalidate()
{
    if (parent_ != nullptr)
        parent_->surface_.Redraw(*this);
}

void TGraphicControl::ContentChanged(bool state_too)
{
    if (parent_ != nullptr)
        parent_->surface_.Changed(*this, state_too);
    else
        NotifyWindowlessChange(*this, state_too);
}

void TGraphicControl::ApplyBounds(const QRect& bounds)
{
    // Drawn away from where it was, and again where it is now.
    Invalidate();
    rect_ = bounds;
    if (parent_ != nullptr)
        parent_->surface_.Moved();
    Invalidate();
}

void TGraphicControl::ApplyVisible()
{
    if (parent_ == nullptr)
        return;
    parent_->surface_.ShownOrHidden();
    if (Visible()) {
        Invalidate();
        return;
    }
    parent_->surface_.Forget(*this);
    QWidget& widget = parent_->Widget();
    if (widget.isVisible())
        widget.update(rect_ & widget.rect());
}

void TGraphicControl::ApplyEnabled()
{
    if (!Enabled() && parent_ != nullptr)
        parent_->surface_.Forget(*this);
    Invalidate();
}

// --- TWinControl ------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl()
{
    // Graphic controls that outlive their parent lose it.
    for (TGraphicControl* control : GraphicControls())
        control->parent_ = nullptr;
}

void TWinControl::InitWidget()
{
    QWidget& widget = Widget();
    widget.setAttribute(Qt::WA_DeleteOnClose, false);
    surface_.Attach(widget);
}

void TWinControl::SetParent(TWinControl* parent)
{
    TWinControl* old_parent = parent_;
    if (parent == old_parent)
        return;
    QWidget& widget = Widget();
    const QRect bounds = widget.geometry();
    widget.setParent(parent != nullptr ? &parent->Widget() : nullptr);
    widget.setGeometry(bounds);
    parent_ = parent;
    if (parent != nullptr) {
        AdoptParentFont();
        // Qt hides a widget that changes parents; ours keeps its setting.
        widget.setVisible(Visible());
    }
    if (old_parent != nullptr)
        old_parent->ChildChanged(*this);
    if (parent != nullptr)
        parent->ChildChanged(*this);
}

void TWinControl::ApplyBounds(const QRect& bounds)
{
    Widget().setGeometry(bounds);
}

void TWinControl::ApplyVisible()
{
    if (Widget().isWindow() || parent_ != nullptr)
        Widget().setVisible(Visible());
}

void TWinControl::ApplyEnabled()
{
    Widget().setEnabled(Enabled());
}

void TWinControl::ApplyCursor()
{
    if (Cursor() == TCursor::crHandPoint)
        Widget().setCursor(Qt::PointingHandCursor);
    else
        Widget().unsetCursor();
}

void TWinControl::FontChanged()
{
    if (DrawsWithWidgetFont())
        Widget().setFont(Font().ToQFont());
    Widget().update();
}

void TWinControl::SetTabOrder(int order)
{
    tab_order_ = order;
    ChainTabOrder(Widget().window());
}

// The Tab cycle of a window: depth first from the window, the controls on
// each parent in their TabOrder.
void TWinControl::ChainTabOrder(QWidget* window)
{
    std::vector<QWidget*> cycle;
    const std::function<void(QWidget*)> visit = [&](QWidget* parent) {
        std::vector<TWinControl*> children;
        for (QObject* object : parent->children()) {
            auto* widget = qobject_cast<QWidget*>(object);
            if (widget != nullptr && !widget->isWindow())
                if (auto* control = dynamic_cast<TWinControl*>(ControlOf(widget)))
                    children.push_back(control);
        }
        std::stable_sort(children.begin(), children.end(),
                         [](const TWinControl* a, const TWinControl* b) { return a->tab_order_ < b->tab_order_; });
        for (TWinControl* child : children) {
            if (child->tab_order_ >= 0)
                cycle.push_back(&child->Widget());
            visit(&child->Widget());
        }
    };
    visit(window);
    for (std::size_t i = 1; i < cycle.size(); ++i)
        QWidget::setTabOrder(cycle[i - 1], cycle[i]);
}

// --- Graphic controls on a windowed control ----------------------------------

std::vector<TGraphicControl*> TWinControl::GraphicControls() const
{
    std::vector<TGraphicControl*> controls;
    controls.reserve(surface_.Items().size());
    for (TWindowless* item : surface_.Items())
        controls.push_back(GraphicControlOf(item));
    return controls;
}

TGraphicControl* TWinControl::ControlAt(QPoint point) const
{
    TPointerTarget* control = surface_.At(point);
    return control != nullptr ? GraphicControlOf(control) : nullptr;
}

// --- Helpers ------------------------------------------------------------------

TControl* ControlOf(QWidget* widget)
{
    return dynamic_cast<TControl*>(widget);
}

}  // namespace vcl
