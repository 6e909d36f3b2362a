// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/control.h"

#include "vcl/inputqueue.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace vcl {

namespace {

TShiftState ShiftOf(const QMouseEvent& event)
{
    unsigned flags = 0;
    const Qt::KeyboardModifiers keys = event.modifiers();
    if (keys & Qt::ShiftModifier)
        flags |= TShiftState::ssShift;
    if (keys & Qt::AltModifier)
        flags |= TShiftState::ssAlt;
    if (keys & Qt::ControlModifier)
        flags |= TShiftState::ssCtrl;
    const Qt::MouseButtons buttons = event.buttons();
    if (buttons & Qt::LeftButton)
        flags |= TShiftState::ssLeft;
    if (buttons & Qt::RightButton)
        flags |= TShiftState::ssRight;
    if (buttons & Qt::MiddleButton)
        flags |= TShiftState::ssMiddle;
    return TShiftState(flags);
}

// Only the left button holds the mouse to where it went down. A right or
// middle release that Qt gives to the widget where the button went down goes
// on to the widget whose graphic control it is let go over.
class ReleaseRouter : public QObject {
public:
    static void Install()
    {
        static QPointer<ReleaseRouter> router;
        if (router.isNull() && QCoreApplication::instance() != nullptr) {
            router = new ReleaseRouter(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(router);
        }
    }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease || !receiver->isWidgetType())
            return false;
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() != Qt::RightButton && release->button() != Qt::MiddleButton)
            return false;
        auto* from = static_cast<QWidget*>(receiver);
        QWidget* window = from->window();
        // Where it was let go in the window: its position on the screen may
        // be out of date, if the window has moved since (held input is given
        // back after the mine sweep's shake).
        const QPoint in_window = from->mapTo(window, release->position().toPoint());
        QWidget* target = window->childAt(in_window);
        if (target == nullptr)
            target = window;
        if (target == from)
            return false;
        auto* parent = dynamic_cast<TWinControl*>(ControlOf(target));
        const QPoint local = target->mapFrom(window, in_window);
        if (parent == nullptr || parent->ControlAt(local) == nullptr)
            return false;
        if (target->isEnabled()) {
            QMouseEvent moved(QEvent::MouseButtonRelease, QPointF(local), release->scenePosition(),
                              release->globalPosition(), release->button(), release->buttons(), release->modifiers());
            QCoreApplication::sendEvent(target, &moved);
        }
        return true;
    }

private:
    using QObject::QObject;
};

// A click that assistive technology asked for, on its way to a graphic
// control through its parent. The control is known by its address and its
// place in the paint order, which no later control on the parent shares.
class RequestedClick : public QEvent {
public:
    RequestedClick(const TGraphicControl& control, std::uint64_t z, TMouseButton button)
        : QEvent(AssistiveActionType()), control_(&control), z_(z), button_(button)
    {
    }
    QEvent* clone() const override { return new RequestedClick(*this); }

    const TGraphicControl* control_;
    std::uint64_t z_;
    TMouseButton button_;
};

// The interfaces that assistive technology has been given for graphic
// controls, by control.
std::unordered_map<const TGraphicControl*, QAccessible::Id>& AccessibleIds()
{
    static std::unordered_map<const TGraphicControl*, QAccessible::Id> ids;
    return ids;
}

}  // namespace

// --- TComponent -------------------------------------------------------------

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    // The owner's list holds its components in order of creation, which DestroyComponents walks
    // from the end.
    if (owner_ != nullptr)
        owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    // Owned components go first, while this one is still on its owner's list; after that it takes
    // itself off, so the owner never deletes it again.
    DestroyComponents();
    if (owner_ != nullptr)
        std::erase(owner_->components_, this);
}

void TComponent::DestroyComponents()
{
    // Destroying a component may destroy others with it (a panel takes its
    // child controls along), and each takes itself off this list.
    while (!components_.empty()) {
        // The last one created goes first. It is taken off the list and loses its owner before the
        // delete, so its destructor leaves the list alone; the end is looked up afresh each round
        // because a delete may have shortened the list.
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

// Copies the look but not the control the font belongs to, and reports once for all three values.
void TFont::Assign(const TFont& other)
{
    height_ = other.height_;
    style_ = other.style_;
    color_ = other.color_;
    Changed();
}

// Drops the cached QFont before telling the control, whose FontChanged may ask for the new one at
// once. A font without a control only drops its cache.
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
        // The sign of the height is ignored: -13 and 13 both give 13 pixels. Zero becomes 1, as Qt
        // takes only sizes above zero.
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

// A font changed directly stops following the parent's; one that AdoptParentFont is copying in
// leaves parent_font_ as it is.
void TControl::FontSettingsChanged()
{
    if (!adopting_font_)
        parent_font_ = false;
    FontChanged();
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // Negative sizes become zero before the comparison, so a width of -5 asked of a control
    // already 0 wide counts as no change and the parent hears nothing.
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
    // Stored before ApplyVisible, which reads it back through Visible(); the parent is told last,
    // when the control is in its new state.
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
    // Kept here too, since a control without a widget has nowhere else to carry it.
    accessible_name_ = name;
    if (QWidget* widget = Handle())
        widget->setAccessibleName(name);
}

void TControl::AdoptParentFont()
{
    if (parent_ == nullptr || !parent_font_)
        return;
    // Assign comes back through FontSettingsChanged, which would otherwise clear parent_font_, and
    // the control would follow its parent's font only this once.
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

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner)
{
    ReleaseRouter::Install();
}

TGraphicControl::~TGraphicControl()
{
    if (parent_ != nullptr)
        parent_->RemoveGraphic(*this);
    auto& ids = AccessibleIds();
    if (const auto found = ids.find(this); found != ids.end()) {
        const QAccessible::Id id = found->second;
        ids.erase(found);
        QAccessible::deleteAccessibleInterface(id);
    }
}

// The control leaves the old parent while its bounds and visibility still describe what was drawn
// there. Both parents get ChildChanged only at the end, once the new parent, the hosting and the
// font are settled.
void TGraphicControl::SetParent(TWinControl* parent)
{
    TWinControl* old_parent = parent_;
    if (parent == old_parent)
        return;
    if (old_parent != nullptr)
        old_parent->RemoveGraphic(*this);
    parent_ = parent;
    if (parent != nullptr) {
        parent->AddGraphic(*this);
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

// Qt counts a widget as visible or enabled only if its ancestors are too, so a hidden or disabled
// panel further up also stops input here.
bool TGraphicControl::TakesInput() const
{
    return Visible() && Enabled() && parent_ != nullptr && parent_->Widget().isVisible() &&
           parent_->Widget().isEnabled();
}

void TGraphicControl::RequestClick(TMouseButton button)
{
    if (parent_ != nullptr)
        QCoreApplication::postEvent(&parent_->Widget(), new RequestedClick(*this, z_, button));
}

void TGraphicControl::Invalidate()
{
    if (!Visible() || parent_ == nullptr)
        return;
    QWidget& widget = parent_->Widget();
    if (!widget.isVisible())
        return;
    const QRect shown = bounds_ & widget.rect();
    if (!shown.isEmpty())
        widget.update(shown);
}

void TGraphicControl::ApplyBounds(const QRect& bounds)
{
    // Drawn away from where it was, and again where it is now.
    Invalidate();
    bounds_ = bounds;
    if (parent_ != nullptr)
        parent_->GraphicLayoutChanged();
    Invalidate();
}

void TGraphicControl::ApplyVisible()
{
    if (parent_ == nullptr)
        return;
    ++parent_->layout_version_;
    if (Visible()) {
        Invalidate();
        return;
    }
    parent_->GraphicHidden(*this);
    QWidget& widget = parent_->Widget();
    if (widget.isVisible())
        widget.update(bounds_ & widget.rect());
}

void TGraphicControl::ApplyEnabled()
{
    if (!Enabled() && parent_ != nullptr)
        parent_->GraphicHidden(*this);
    Invalidate();
}

// --- TWinControl ------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl()
{
    // Graphic controls that outlive their parent lose it.
    for (TGraphicControl* control : graphics_)
        control->parent_ = nullptr;
}

void TWinControl::InitWidget()
{
    QWidget& widget = Widget();
    widget.setAttribute(Qt::WA_DeleteOnClose, false);
    font_pending_ = true;
}

void TWinControl::SetParent(TWinControl* parent)
{
    TWinControl* old_parent = parent_;
    if (parent == old_parent)
        return;
    QWidget& widget = Widget();
    // Qt moves a widget to the corner of its new parent, so the bounds are saved and put back.
    // Without a new parent the widget stays hidden, as Qt leaves it.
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
    // Otherwise the setting just waits in visible_, and SetParent applies it when the control gets
    // a parent.
    if (Widget().isWindow() || parent_ != nullptr)
        Widget().setVisible(Visible());
}

void TWinControl::ApplyEnabled()
{
    Widget().setEnabled(Enabled());
}

void TWinControl::ApplyCursor()
{
    // Any other cursor value falls back to what the parent widget shows.
    if (Cursor() == TCursor::crHandPoint)
        Widget().setCursor(Qt::PointingHandCursor);
    else
        Widget().unsetCursor();
}

// A font is loaded when text is first laid out in it. The widget takes the
// control's font when it is first shown, and at once from then on, so that
// the fonts a control passes through while the window is built (its
// parent's, then its own) are never loaded.
void TWinControl::FontChanged()
{
    if (DrawsWithWidgetFont()) {
        if (shown_)
            Widget().setFont(Font().ToQFont());
        else
            font_pending_ = true;
    }
    Widget().update();
}

void TWinControl::SetTabOrder(int order)
{
    tab_order_ = order;
    // One changed order can move a whole branch of the cycle, so the chain is rebuilt for the
    // entire window.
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
            // Child windows are passed over, as they have a Tab cycle of their own; so are plain
            // Qt widgets, for which ControlOf gives null.
            auto* widget = qobject_cast<QWidget*>(object);
            if (widget != nullptr && !widget->isWindow())
                if (auto* control = dynamic_cast<TWinControl*>(ControlOf(widget)))
                    children.push_back(control);
        }
        // Stable, so equal orders keep the order of Qt's child list: 1, 0, 1 becomes the second,
        // the first, then the third.
        std::stable_sort(children.begin(), children.end(),
                         [](const TWinControl* a, const TWinControl* b) { return a->tab_order_ < b->tab_order_; });
        for (TWinControl* child : children) {
            // A negative order keeps the control itself out of the cycle, but the controls on it
            // are still visited.
            if (child->tab_order_ >= 0)
                cycle.push_back(&child->Widget());
            visit(&child->Widget());
        }
    };
    visit(window);
    // Linked in pairs from front to back, A to B and then B to C, since each call places the
    // second widget after the first.
    for (std::size_t i = 1; i < cycle.size(); ++i)
        QWidget::setTabOrder(cycle[i - 1], cycle[i]);
}

// --- Graphic controls on a windowed control ----------------------------------

namespace {

constexpr int kSquare = 32;  // the side of a square of the index, in pixels

// Calls visit with the number of each square of the index that r, a part
// of the widget, meets.
template <typename Visit>
void ForEachSquare(const QRect& r, int columns, Visit&& visit)
{
    for (int y = r.top() / kSquare; y <= r.bottom() / kSquare; ++y)
        for (int x = r.left() / kSquare; x <= r.right() / kSquare; ++x)
            visit(static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x));
}

}  // namespace

void TWinControl::AddGraphic(TGraphicControl& control)
{
    control.z_ = next_z_++;
    graphics_.push_back(&control);
    GraphicLayoutChanged();
    if (!Widget().hasMouseTracking())
        Widget().setMouseTracking(true);  // for the hover of flat buttons
}

void TWinControl::RemoveGraphic(TGraphicControl& control)
{
    GraphicHidden(control);
    std::erase(graphics_, &control);
    GraphicLayoutChanged();
    if (control.Visible() && Widget().isVisible())
        Widget().update(control.bounds_ & Widget().rect());
}

void TWinControl::GraphicLayoutChanged()
{
    ++layout_version_;
    index_stale_ = true;
}

const TWinControl::GraphicIndex& TWinControl::Index() const
{
    const QSize size = Widget().size();
    if (!index_stale_ && index_.size == size)
        return index_;
    // Counted first, then filled: the list is in paint order, and so is
    // each square's part.
    const QRect area(QPoint(0, 0), size);
    const int columns = (size.width() + kSquare - 1) / kSquare;
    const int rows = (size.height() + kSquare - 1) / kSquare;
    GraphicIndex& index = index_;
    index.size = size;
    index.columns = columns;
    index.starts.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) + 1, 0);
    for (const TGraphicControl* control : graphics_)
        if (const QRect r = control->bounds_ & area; !r.isEmpty())
            ForEachSquare(r, columns, [&](std::size_t square) { ++index.starts[square + 1]; });
    for (std::size_t i = 1; i < index.starts.size(); ++i)
        index.starts[i] += index.starts[i - 1];
    index.entries.resize(index.starts.back());
    std::vector<std::uint32_t> next(index.starts.begin(), index.starts.end() - 1);
    for (TGraphicControl* control : graphics_)
        if (const QRect r = control->bounds_ & area; !r.isEmpty())
            ForEachSquare(r, columns, [&](std::size_t square) { index.entries[next[square]++] = control; });
    index_stale_ = false;
    return index;
}

TGraphicControl* TWinControl::ControlAt(QPoint point) const
{
    if (!Widget().rect().contains(point))
        return nullptr;
    const GraphicIndex& index = Index();
    const std::size_t square = static_cast<std::size_t>(point.y() / kSquare) * static_cast<std::size_t>(index.columns) +
                               static_cast<std::size_t>(point.x() / kSquare);
    for (std::uint32_t i = index.starts[square + 1]; i-- > index.starts[square];) {
        TGraphicControl* control = index.entries[i];
        if (control->Visible() && control->bounds_.contains(point))
            return control;
    }
    return nullptr;
}

void TWinControl::PaintControls(QPainter& painter, const QRegion& region)
{
    last_paint_count_ = 0;
    if (graphics_.empty())
        return;
    const QRect area = region.boundingRect() & Widget().rect();
    if (area.isEmpty())
        return;
    // Small regions (a few changed buttons) take their buttons from the
    // index; large ones go through the list.
    std::vector<TGraphicControl*> found;
    std::size_t squares = 0;
    for (const QRect& r : region)
        squares += static_cast<std::size_t>(r.width() / kSquare + 2) * static_cast<std::size_t>(r.height() / kSquare + 2);
    if (squares * 4 < graphics_.size()) {
        const GraphicIndex& index = Index();
        for (const QRect& shown : region) {
            const QRect r = shown & area;
            if (r.isEmpty())
                continue;
            ForEachSquare(r, index.columns, [&](std::size_t square) {
                found.insert(found.end(), index.entries.begin() + index.starts[square],
                             index.entries.begin() + index.starts[square + 1]);
            });
        }
        std::sort(found.begin(), found.end(),
                  [](const TGraphicControl* a, const TGraphicControl* b) { return a->z_ < b->z_; });
        found.erase(std::unique(found.begin(), found.end()), found.end());
    } else {
        found = graphics_;
    }
    for (TGraphicControl* control : found) {
        const QRect& r = control->bounds_;
        if (!control->Visible() || !r.intersects(area) || !region.intersects(r))
            continue;
        painter.translate(r.topLeft());
        control->Draw(painter);
        painter.translate(-r.topLeft());
        ++last_paint_count_;
    }
}

// The captured control lets go without a click: it is hidden, its input
// stops, or its release will not come.
void TWinControl::ReleaseCapture()
{
    if (press_watch_)
        press_watch_->Stop();
    if (TGraphicControl* captured = capture_) {
        capture_ = nullptr;
        captured->CancelMode();
    }
}

void TWinControl::GraphicHidden(TGraphicControl& control)
{
    if (capture_ == &control)
        ReleaseCapture();
    if (hover_ == &control) {
        hover_ = nullptr;
        control.MouseLeave();
    }
}

void TWinControl::StopGraphicInput()
{
    ReleaseCapture();
    SetHover(nullptr);
}

void TWinControl::SetHover(TGraphicControl* control)
{
    if (control == hover_)
        return;
    TGraphicControl* left = hover_;
    hover_ = control;
    if (left != nullptr)
        left->MouseLeave();
    if (control != nullptr)
        control->MouseEnter();
}

bool TWinControl::GraphicEvent(QEvent* event)
{
    if (event->type() == AssistiveActionType()) {
        RunRequestedClick(*event);
        return true;
    }
    switch (event->type()) {
    case QEvent::Show:
        shown_ = true;
        if (font_pending_) {
            font_pending_ = false;
            if (DrawsWithWidgetFont())
                Widget().setFont(Font().ToQFont());
        }
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (graphics_.empty() || !Widget().isEnabled())
            return false;
        return RouteMouse(*static_cast<QMouseEvent*>(event));
    case QEvent::Leave:
        if (capture_ == nullptr)
            SetHover(nullptr);
        return false;
    default:
        return false;
    }
}

void TWinControl::AfterEvent(QEvent::Type type, QEvent* event)
{
    switch (type) {
    case QEvent::Paint:
        if (!graphics_.empty()) {
            QPainter painter(&Widget());
            PaintControls(painter, static_cast<QPaintEvent*>(event)->region());
        }
        break;
    case QEvent::EnabledChange:
        if (!Widget().isEnabled())
            StopGraphicInput();
        break;
    case QEvent::Hide:
        StopGraphicInput();
        break;
    default:
        break;
    }
}

// A click that assistive technology asked for reaches its control as the
// mouse would: not once the control is gone, hidden or disabled or lies
// beyond this control's edges, nor while this control or one it lies on is
// hidden or disabled.
void TWinControl::RunRequestedClick(QEvent& event)
{
    const auto& click = static_cast<const RequestedClick&>(event);
    const auto found = std::find(graphics_.begin(), graphics_.end(), click.control_);
    if (found == graphics_.end() || (*found)->z_ != click.z_)
        return;
    TGraphicControl* control = *found;
    // Where the mouse would let go: the middle, which must lie inside this
    // control, as a part beyond its edges is neither seen nor clicked.
    if (!control->TakesInput() || !ClientRect().contains(control->bounds_.center()))
        return;
    control->AssistiveClick(click.button_);
}

bool TWinControl::RouteMouse(QMouseEvent& event)
{
    const QPoint pos = event.position().toPoint();
    const TShiftState shift = ShiftOf(event);
    const auto local = [&pos](const TGraphicControl& c) { return pos - c.bounds_.topLeft(); };
    const auto taking = [this](QPoint at) {
        TGraphicControl* control = ControlAt(at);
        return control != nullptr && control->Enabled() ? control : nullptr;
    };

    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A double click counts as a second press. Presses of the other
        // buttons run nothing.
        if (capture_ != nullptr)
            return true;
        TGraphicControl* control = taking(pos);
        if (control == nullptr)
            return false;
        if (event.button() != Qt::LeftButton)
            return true;
        capture_ = control;
        // A popup that takes the pointer, or a window hidden or minimised,
        // keeps the release from coming back here.
        if (!press_watch_)
            press_watch_ = std::make_unique<PressWatch>(Widget(), [this] { ReleaseCapture(); });
        press_watch_->Start();
        SetHover(control);
        const QPoint at = local(*control);
        control->MouseDown(TMouseButton::mbLeft, shift, at.x(), at.y());
        event.accept();
        return true;
    }
    case QEvent::MouseMove:
        if (capture_ != nullptr) {
            const QPoint at = local(*capture_);
            capture_->MouseMove(shift, at.x(), at.y());
            return true;
        }
        SetHover(taking(pos));
        return false;
    case QEvent::MouseButtonRelease: {
        if (event.button() == Qt::LeftButton) {
            if (capture_ == nullptr)
                return false;
            // The handlers may hide or destroy it: it is let go first.
            TGraphicControl* control = capture_;
            capture_ = nullptr;
            if (press_watch_)
                press_watch_->Stop();
            const QPoint at = local(*control);
            control->MouseUp(TMouseButton::mbLeft, shift, at.x(), at.y());
            // The pointer may have come over another control on the way.
            if (Widget().isEnabled() && Widget().isVisible())
                SetHover(taking(pos));
            return true;
        }
        if (event.button() != Qt::RightButton && event.button() != Qt::MiddleButton)
            return false;
        TGraphicControl* control = taking(pos);
        if (control == nullptr)
            return false;
        const QPoint at = local(*control);
        control->MouseUp(event.button() == Qt::RightButton ? TMouseButton::mbRight : TMouseButton::mbMiddle, shift,
                         at.x(), at.y());
        return true;
    }
    default:
        return false;
    }
}

// --- Helpers ------------------------------------------------------------------

TControl* ControlOf(QWidget* widget)
{
    // Casts across to the other base of an object that is both widget and control; null for a
    // plain Qt widget or a null pointer.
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

void NotifyAccessibleChange(const TGraphicControl& control, bool state_too)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* interface = RegisteredAccessible(control);
    if (interface == nullptr)
        return;  // nobody has asked about it yet
    QAccessibleEvent name(interface, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    if (state_too) {
        QAccessible::State changed;
        changed.checked = true;
        changed.pressed = true;
        QAccessibleStateChangeEvent state(interface, changed);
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

QAccessibleInterface* RegisteredAccessible(const TGraphicControl& control)
{
    const auto& ids = AccessibleIds();
    const auto found = ids.find(&control);
    return found == ids.end() ? nullptr : QAccessible::accessibleInterface(found->second);
}

void RegisterAccessible(const TGraphicControl& control, QAccessibleInterface* interface)
{
    AccessibleIds()[&control] = QAccessible::registerAccessibleInterface(interface);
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
