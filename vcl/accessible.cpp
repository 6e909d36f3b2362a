// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/accessible.h"

#include "vcl/edit.h"
#include "vcl/edit_accessible.h"
#include "vcl/form.h"
#include "vcl/gauge.h"
#include "vcl/input.h"
#include "vcl/notices.h"
#include "vcl/panel.h"
#include "vcl/speedbutton.h"
#include "vcl/updown.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vcl {

namespace {

class TPanelAccessible;

// The graphic controls that show on a windowed control, laid out as a grid:
// a row for each top and a column for each left among them. Visible controls
// whose middle lies inside the control count; those beyond its edges, which
// are neither seen nor clicked, do not.
struct TGrid {
    std::vector<int> tops;
    std::vector<int> lefts;
    std::vector<TGraphicControl*> shown;  // row by row, each from the left
    std::vector<int> place;               // row × columns + column, of each shown
    std::vector<int> at;                  // index into shown of each place; -1 where none
    std::unordered_map<const TGraphicControl*, int> index;  // into shown

    void Build(const TWinControl& parent)
    {
        tops.clear();
        lefts.clear();
        shown.clear();
        place.clear();
        index.clear();
        const QRect client = parent.ClientRect();
        for (TGraphicControl* control : parent.GraphicControls())
            if (control->Visible() && client.contains(control->BoundsRect().center()))
                shown.push_back(control);
        // Later controls lie over earlier ones: of two in one place, the
        // later one counts.
        std::stable_sort(shown.begin(), shown.end(), [](const TGraphicControl* a, const TGraphicControl* b) {
            return std::pair(a->Top(), a->Left()) < std::pair(b->Top(), b->Left());
        });
        std::vector<TGraphicControl*> kept;
        for (TGraphicControl* control : shown) {
            if (!kept.empty() && kept.back()->Top() == control->Top() && kept.back()->Left() == control->Left())
                kept.back() = control;
            else
                kept.push_back(control);
        }
        shown = std::move(kept);
        for (const TGraphicControl* control : shown) {
            tops.push_back(control->Top());
            lefts.push_back(control->Left());
        }
        std::sort(tops.begin(), tops.end());
        tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
        std::sort(lefts.begin(), lefts.end());
        lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
        at.assign(tops.size() * lefts.size(), -1);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const auto row = std::lower_bound(tops.begin(), tops.end(), shown[i]->Top()) - tops.begin();
            const auto col = std::lower_bound(lefts.begin(), lefts.end(), shown[i]->Left()) - lefts.begin();
            const int p = static_cast<int>(row * static_cast<std::ptrdiff_t>(lefts.size()) + col);
            place.push_back(p);
            at[static_cast<std::size_t>(p)] = static_cast<int>(i);
            index.emplace(shown[i], static_cast<int>(i));
        }
    }
};

const TGrid* GridOf(const TSpeedButton& button);

// A speed button reads as a button that is checked while latched, or as a
// cell where its parent reads as a table. It has no window: it is a child of
// its parent's interface, made when first asked for and dropped with the
// button. Assistive technology may click it with the left or the right
// button.
class TSpeedButtonAccessible : public QAccessibleInterface,
                               public QAccessibleActionInterface,
                               public QAccessibleTableCellInterface {
public:
    explicit TSpeedButtonAccessible(TSpeedButton& button) : button_(button) {}

    bool isValid() const override { return true; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        const TWinControl* parent = button_.Parent();
        return parent != nullptr ? parent->Widget().window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        TWinControl* parent = button_.Parent();
        return parent != nullptr ? QAccessible::queryAccessibleInterface(&parent->Widget()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? Name() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        const TWinControl* parent = button_.Parent();
        if (parent == nullptr)
            return {};
        return QRect(parent->Widget().mapToGlobal(button_.BoundsRect().topLeft()), button_.BoundsRect().size());
    }
    QAccessible::Role role() const override { return InTable() ? QAccessible::Cell : QAccessible::Button; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.checkable = button_.GroupIndex() != 0;
        state.checked = button_.Down();
        state.pressed = button_.Held();
        state.hotTracked = button_.Hot();
        state.invisible = !button_.Showing();
        state.offscreen = state.invisible;
        // The button's own setting: a frozen board is not a board of disabled
        // buttons, it only takes no input.
        state.disabled = !button_.Enabled();
        // A table that keys reach (while assistive technology is active)
        // has a focus cell.
        if (const TPanel* panel = Panel(); panel != nullptr && InTable() && panel->Keyboard()) {
            state.focusable = true;
            state.focused = panel->hasFocus() && panel->FocusControl() == &button_;
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        if (t == QAccessible::TableCellInterface && InTable())
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // The actions: a left click first, the one taken where one is enough,
    // under Qt's own press name, which screen readers look for; the panel
    // may give it a name in the player's language. A right click goes by
    // the panel's name for it.
    QStringList actionNames() const override { return {ActionName(kLeft), ActionName(kRight)}; }
    QString localizedActionName(const QString& name) const override
    {
        if (name == ActionName(kLeft)) {
            const String own = Action(kLeft).name;
            return own.isEmpty() ? QAccessibleActionInterface::localizedActionName(name) : own;
        }
        return name == ActionName(kRight) ? name : QString();
    }
    QString localizedActionDescription(const QString& name) const override
    {
        for (const TMouseButton button : {kLeft, kRight}) {
            if (name != ActionName(button))
                continue;
            const String own = Action(button).description;
            if (!own.isEmpty())
                return own;
            return button == kLeft ? QAccessibleActionInterface::localizedActionDescription(pressAction())
                                   : QStringLiteral("Right click");
        }
        return {};
    }
    void doAction(const QString& name) override
    {
        // Through the message loop, as the mouse comes: a handler may open a
        // modal box, which must not hold up the caller's answer.
        for (const TMouseButton button : {kLeft, kRight})
            if (name == ActionName(button))
                button_.RequestClick(button);
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        const TPanel* panel = Panel();
        if (panel == nullptr || !InTable() || !panel->Keyboard())
            return {};
        for (const TMouseButton button : {kLeft, kRight})
            if (name == ActionName(button))
                return {GridClickKeyName(button)};
        return {};
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return Place() < 0 ? -1 : Place() % Columns(); }
    int rowIndex() const override { return Place() < 0 ? -1 : Place() / Columns(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    static constexpr TMouseButton kLeft = TMouseButton::mbLeft;
    static constexpr TMouseButton kRight = TMouseButton::mbRight;

    QString ActionName(TMouseButton button) const
    {
        if (button == kLeft)
            return pressAction();
        const String own = Action(button).name;
        return own.isEmpty() ? QStringLiteral("RightClick") : own;
    }

    const TPanel* Panel() const { return dynamic_cast<const TPanel*>(button_.Parent()); }
    String Name() const
    {
        if (const TPanel* panel = Panel(); panel != nullptr && panel->OnAccessibleName) {
            String name = panel->OnAccessibleName(button_);
            if (!name.isEmpty())
                return name;
        }
        const String own = button_.AccessibleName();
        return own.isEmpty() ? button_.Caption() : own;
    }
    TPanel::TActionText Action(TMouseButton button) const
    {
        const TPanel* panel = Panel();
        return panel != nullptr && panel->OnAccessibleAction ? panel->OnAccessibleAction(button_, button)
                                                             : TPanel::TActionText{};
    }

    bool InTable() const
    {
        const TPanel* panel = Panel();
        return panel != nullptr && panel->AccessibleGrid();
    }
    int Place() const
    {
        const TGrid* grid = GridOf(button_);
        if (grid == nullptr)
            return -1;
        const auto found = grid->index.find(&button_);
        return found == grid->index.end() ? -1 : grid->place[static_cast<std::size_t>(found->second)];
    }
    int Columns() const
    {
        const TGrid* grid = GridOf(button_);
        return grid == nullptr || grid->lefts.empty() ? 1 : static_cast<int>(grid->lefts.size());
    }

    TSpeedButton& button_;
};

// How a gauge and an up-down read: a value between two ends, stepped by a
// step. A gauge's value is read only, and spoken as its percentage.
int ValueOf(const TGauge& gauge) { return gauge.Progress(); }
int ValueOf(TUpDown& updown) { return updown.Position(); }
void SetValue(TGauge&, int) {}
void SetValue(TUpDown& updown, int value) { updown.SetPosition(value); }
int MinOf(const TGauge& gauge) { return gauge.MinValue(); }
int MinOf(const TUpDown& updown) { return updown.Min(); }
int MaxOf(const TGauge& gauge) { return gauge.MaxValue(); }
int MaxOf(const TUpDown& updown) { return updown.Max(); }
int StepOf(const TGauge&) { return 1; }
int StepOf(const TUpDown& updown) { return updown.Increment(); }
QString ValueText(const TGauge& gauge) { return QString::number(gauge.PercentDone()) + u'%'; }
QString ValueText(TUpDown& updown) { return QString::number(updown.Position()); }

template <typename Control>
class TValueAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    TValueAccessible(Control* control, QAccessible::Role role) : QAccessibleWidget(control, role) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                : QAccessibleWidget::interface_cast(t);
    }
    QVariant currentValue() const override { return ValueOf(Of()); }
    void setCurrentValue(const QVariant& value) override { SetValue(Of(), value.toInt()); }
    QVariant maximumValue() const override { return MaxOf(Of()); }
    QVariant minimumValue() const override { return MinOf(Of()); }
    QVariant minimumStepSize() const override { return StepOf(Of()); }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? ValueText(Of()) : QAccessibleWidget::text(t);
    }

private:
    Control& Of() const { return *static_cast<Control*>(widget()); }
};

// A panel is a pane, named after its caption where it has no name of its own,
// or a table where it reads as one. The graphic controls that show on it are
// its children after its widgets, row by row.
class TPanelAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TPanelAccessible(TPanel* panel)
        : QAccessibleWidget(panel, panel->AccessibleGrid() ? QAccessible::Table : QAccessible::Pane)
    {
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface && Panel().AccessibleGrid())
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            return Panel().Caption();
        return own;
    }

    int childCount() const override
    {
        return static_cast<int>(Widgets().size() + Grid().shown.size());
    }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0)
            return nullptr;
        const std::vector<QAccessibleInterface*> widgets = Widgets();
        const auto at = static_cast<std::size_t>(index);
        if (at < widgets.size())
            return widgets[at];
        const auto& shown = Grid().shown;
        return at - widgets.size() < shown.size() ? AccessibleOf(*shown[at - widgets.size()]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child == nullptr)
            return -1;
        const std::vector<QAccessibleInterface*> widgets = Widgets();
        if (child->object() != nullptr) {
            const auto found = std::find(widgets.begin(), widgets.end(), child);
            return found == widgets.end() ? -1 : static_cast<int>(found - widgets.begin());
        }
        const TGrid& grid = Grid();
        for (std::size_t i = 0; i < grid.shown.size(); ++i)
            if (RegisteredAccessible(grid.shown[i]) == child)
                return static_cast<int>(widgets.size() + i);
        return -1;
    }

    // The focus control, while the panel has the focus.
    QAccessibleInterface* focusChild() const override
    {
        if (Panel().hasFocus())
            if (TGraphicControl* focus = Panel().FocusControl(); focus != nullptr && Grid().index.contains(focus))
                return AccessibleOf(*focus);
        return QAccessibleWidget::focusChild();
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = Panel().mapFromGlobal(QPoint(x, y));
        if (TGraphicControl* control = Panel().ControlAt(local); control != nullptr && Grid().index.contains(control))
            return AccessibleOf(*control);
        return QAccessibleWidget::childAt(x, y);
    }

    // The table of the graphic controls that show.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        const TGrid& grid = Grid();
        const int rows = static_cast<int>(grid.tops.size());
        const int columns = static_cast<int>(grid.lefts.size());
        if (row < 0 || column < 0 || row >= rows || column >= columns)
            return nullptr;
        const int at = grid.at[static_cast<std::size_t>(row * columns + column)];
        return at < 0 ? nullptr : AccessibleOf(*grid.shown[static_cast<std::size_t>(at)]);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return static_cast<int>(Grid().lefts.size()); }
    int rowCount() const override { return static_cast<int>(Grid().tops.size()); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // Made again only when the controls on the panel or its size have changed.
    const TGrid& Grid() const
    {
        const TPanel& panel = Panel();
        if (grid_version_ != panel.LayoutVersion() || grid_size_ != panel.size() || !grid_made_) {
            grid_.Build(panel);
            grid_version_ = panel.LayoutVersion();
            grid_size_ = panel.size();
            grid_made_ = true;
        }
        return grid_;
    }

private:
    // Its widgets, but an up-down tied to an edit: the edit reads as the spin
    // box that the two make, as Qt's own spin box holds its edit out of sight.
    std::vector<QAccessibleInterface*> Widgets() const
    {
        std::vector<QAccessibleInterface*> widgets;
        for (int i = 0, n = QAccessibleWidget::childCount(); i < n; ++i) {
            QAccessibleInterface* child = QAccessibleWidget::child(i);
            const auto* updown = dynamic_cast<const TUpDown*>(child != nullptr ? child->object() : nullptr);
            if (updown == nullptr || updown->Associate() == nullptr)
                widgets.push_back(child);
        }
        return widgets;
    }

    TPanel& Panel() const { return *static_cast<TPanel*>(widget()); }

    mutable TGrid grid_;
    mutable std::uint64_t grid_version_ = 0;
    mutable QSize grid_size_;
    mutable bool grid_made_ = false;
};

const TGrid* GridOf(const TSpeedButton& button)
{
    TWinControl* parent = button.Parent();
    if (parent == nullptr)
        return nullptr;
    auto* panel = dynamic_cast<TPanelAccessible*>(QAccessible::queryAccessibleInterface(&parent->Widget()));
    return panel != nullptr ? &panel->Grid() : nullptr;
}

// Where assistive technology hears what the program announces: a
// notification of the window without a look of its own. Showing it is the
// announcement; it hides again a little later.
class TAnnouncement : public QWidget {
public:
    static inline const QString kName = QStringLiteral("vcl-announcement");

    explicit TAnnouncement(QWidget* window) : QWidget(window)
    {
        setObjectName(kName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
        hide_.setSingleShot(true);
        hide_.setInterval(kShownFor);
        QObject::connect(&hide_, &QTimer::timeout, this, &QWidget::hide);
    }

    void Say(const QString& text)
    {
        hide();
        setAccessibleName(text);
        show();
        hide_.start();
    }

private:
    static constexpr std::chrono::milliseconds kShownFor{10000};
    QTimer hide_;
};

QAccessibleInterface* Factory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (auto* gauge = dynamic_cast<TGauge*>(widget))
        return new TValueAccessible<TGauge>(gauge, QAccessible::ProgressBar);
    if (auto* updown = dynamic_cast<TUpDown*>(widget))
        return new TValueAccessible<TUpDown>(updown, QAccessible::SpinBox);
    if (auto* panel = dynamic_cast<TPanel*>(widget))
        return new TPanelAccessible(panel);
    if (auto* announcement = dynamic_cast<TAnnouncement*>(widget))
        return new QAccessibleWidget(announcement, QAccessible::Notification);
    if (auto* edit = dynamic_cast<TEdit*>(widget))
        return MakeEditAccessible(edit);
    // A form is a window of its own (a frame to assistive technology), not
    // the plain client area that Qt takes a widget of no known class for.
    if (auto* form = dynamic_cast<TForm*>(widget); form != nullptr && form->isWindow())
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

}  // namespace

QAccessibleInterface* AccessibleOf(TGraphicControl& control)
{
    if (QAccessibleInterface* made = RegisteredAccessible(&control))
        return made;
    auto* button = dynamic_cast<TSpeedButton*>(&control);
    if (button == nullptr)
        return nullptr;
    auto* interface = new TSpeedButtonAccessible(*button);
    RegisterAccessible(&control, interface);
    return interface;
}

void Announce(TWinControl& control, const String& text)
{
    // Nobody listens: nothing is made.
    if (!QAccessible::isActive())
        return;
    QWidget* window = control.Widget().window();
    TAnnouncement* announcement = nullptr;
    for (QWidget* child : window->findChildren<QWidget*>(TAnnouncement::kName, Qt::FindDirectChildrenOnly))
        if ((announcement = dynamic_cast<TAnnouncement*>(child)) != nullptr)
            break;
    if (announcement == nullptr)
        announcement = new TAnnouncement(window);
    announcement->Say(text);
}

void InstallAccessibleControls()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(Factory);
        installed = true;
    }
}

}  // namespace vcl
