// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/access/table_accessible.h"

#include "vcl/board/input.h"
#include "vcl/board/notices.h"
#include "vcl/controls/panel.h"
#include "vcl/controls/speedbutton.h"
#include "vcl/controls/updown.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>
#include <optional>
#include <vector>

namespace vcl {

namespace {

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
        if (const TPanel* panel = Panel(); panel != nullptr && InTable() && panel->Surface().Keyboard()) {
            state.focusable = true;
            state.focused = panel->hasFocus() && panel->Surface().Focus() == &button_;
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
        TWinControl* parent = button_.Parent();
        for (const TMouseButton button : {kLeft, kRight})
            if (name == ActionName(button) && parent != nullptr)
                parent->Surface().RequestClick(button_, button);
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        const TPanel* panel = Panel();
        if (panel == nullptr || !InTable() || !panel->Surface().Keyboard())
            return {};
        for (const TMouseButton button : {kLeft, kRight})
            if (name == ActionName(button))
                return {GridClickKeyName(button)};
        return {};
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return Place() ? Place()->column : -1; }
    int rowIndex() const override { return Place() ? Place()->row : -1; }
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
    std::optional<TGrid::TPlace> Place() const
    {
        const TPanel* panel = Panel();
        return panel != nullptr && InTable() ? panel->Surface().Grid().PlaceOf(button_) : std::nullopt;
    }

    TSpeedButton& button_;
};

// A panel is a pane, named after its caption where it has no name of its own,
// and a table where it reads as one: its surface's grid, through the table's
// interface. The graphic controls that show on it are its children after its
// widgets, row by row. Its role stays a pane's: Orca reads every cell of a
// table's row when the focus moves to another row (its readFullRowInGUITable),
// so nothing said would tell the focus cell; in a pane it reads the focus
// cell alone (e2e.orca, Board.move).
class TPanelAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TPanelAccessible(TPanel* panel) : QAccessibleWidget(panel, QAccessible::Pane) {}

    // A frozen board keeps its widget enabled for the focus, and reads as
    // what it is: disabled.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.disabled = !Panel().Enabled();
        return state;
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
        return static_cast<int>(Widgets().size() + Grid().Cells().size());
    }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0)
            return nullptr;
        const std::vector<QAccessibleInterface*> widgets = Widgets();
        const auto at = static_cast<std::size_t>(index);
        if (at < widgets.size())
            return widgets[at];
        const auto& cells = Grid().Cells();
        return at - widgets.size() < cells.size() ? AccessibleOf(*cells[at - widgets.size()]) : nullptr;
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
        const auto& cells = Grid().Cells();
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (RegisteredAccessible(*cells[i]) == child)
                return static_cast<int>(widgets.size() + i);
        return -1;
    }

    // The focus control, while the panel has the focus.
    QAccessibleInterface* focusChild() const override
    {
        if (Panel().hasFocus())
            if (TPointerTarget* focus = Panel().Surface().Focus())
                return AccessibleOf(*focus);
        return QAccessibleWidget::focusChild();
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = Panel().mapFromGlobal(QPoint(x, y));
        if (TPointerTarget* control = Panel().Surface().At(local); control != nullptr && Grid().PlaceOf(*control))
            return AccessibleOf(*control);
        return QAccessibleWidget::childAt(x, y);
    }

    // The table of the graphic controls that show.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        TWindowless* cell = Grid().At(row, column);
        return cell != nullptr ? AccessibleOf(*cell) : nullptr;
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return Grid().Columns(); }
    int rowCount() const override { return Grid().Rows(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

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
    const TGrid& Grid() const { return Panel().Surface().Grid(); }
};

}  // namespace

QAccessibleInterface* MakePanelAccessible(TPanel* panel)
{
    return new TPanelAccessible(panel);
}

QAccessibleInterface* MakeWindowlessAccessible(TWindowless& control)
{
    auto* button = dynamic_cast<TSpeedButton*>(&control);
    return button != nullptr ? new TSpeedButtonAccessible(*button) : nullptr;
}

}  // namespace vcl
