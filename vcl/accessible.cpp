// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/accessible.h"

#include "vcl/gauge.h"
#include "vcl/panel.h"
#include "vcl/speedbutton.h"
#include "vcl/updown.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace vcl {

namespace {

// A speed button reads as a button that is checked while latched. It has no
// window: it is a child of its parent's interface, made when first asked for
// and dropped with the button.
class TSpeedButtonAccessible : public QAccessibleInterface {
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
        return t == QAccessible::Name ? button_.AccessibleText() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        const TWinControl* parent = button_.Parent();
        if (parent == nullptr)
            return {};
        return QRect(parent->Widget().mapToGlobal(button_.BoundsRect().topLeft()), button_.BoundsRect().size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }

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
        return state;
    }

private:
    TSpeedButton& button_;
};

class TGaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TGaugeAccessible(TGauge* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                : QAccessibleWidget::interface_cast(t);
    }
    QVariant currentValue() const override { return Gauge().Progress(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return Gauge().MaxValue(); }
    QVariant minimumValue() const override { return Gauge().MinValue(); }
    QVariant minimumStepSize() const override { return 1; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(Gauge().PercentDone()) + u'%';
        return QAccessibleWidget::text(t);
    }

private:
    TGauge& Gauge() const { return *static_cast<TGauge*>(widget()); }
};

class TUpDownAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TUpDownAccessible(TUpDown* updown) : QAccessibleWidget(updown, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                : QAccessibleWidget::interface_cast(t);
    }
    QVariant currentValue() const override { return UpDown().Position(); }
    void setCurrentValue(const QVariant& value) override { UpDown().SetPosition(value.toInt()); }
    QVariant maximumValue() const override { return UpDown().Max(); }
    QVariant minimumValue() const override { return UpDown().Min(); }
    QVariant minimumStepSize() const override { return UpDown().Increment(); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(UpDown().Position());
        return QAccessibleWidget::text(t);
    }

private:
    TUpDown& UpDown() const { return *static_cast<TUpDown*>(widget()); }
};

// A panel is a pane, named after its caption where it has no name of its own.
// The graphic controls on it are its children after its widgets.
class TPanelAccessible : public QAccessibleWidget {
public:
    explicit TPanelAccessible(TPanel* panel) : QAccessibleWidget(panel, QAccessible::Pane) {}

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            return Panel().Caption();
        return own;
    }

    int childCount() const override
    {
        return QAccessibleWidget::childCount() + static_cast<int>(Panel().GraphicControls().size());
    }

    QAccessibleInterface* child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        const auto& graphics = Panel().GraphicControls();
        const auto at = static_cast<std::size_t>(index - widgets);
        return at < graphics.size() ? AccessibleOf(*graphics[at]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child == nullptr)
            return -1;
        if (child->object() != nullptr)
            return QAccessibleWidget::indexOfChild(child);
        const auto& graphics = Panel().GraphicControls();
        for (std::size_t i = 0; i < graphics.size(); ++i)
            if (RegisteredAccessible(*graphics[i]) == child)
                return QAccessibleWidget::childCount() + static_cast<int>(i);
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = Panel().mapFromGlobal(QPoint(x, y));
        if (TGraphicControl* control = Panel().ControlAt(local))
            return AccessibleOf(*control);
        return QAccessibleWidget::childAt(x, y);
    }

private:
    TPanel& Panel() const { return *static_cast<TPanel*>(widget()); }
};

QAccessibleInterface* Factory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (auto* gauge = dynamic_cast<TGauge*>(widget))
        return new TGaugeAccessible(gauge);
    if (auto* updown = dynamic_cast<TUpDown*>(widget))
        return new TUpDownAccessible(updown);
    if (auto* panel = dynamic_cast<TPanel*>(widget))
        return new TPanelAccessible(panel);
    return nullptr;
}

}  // namespace

QAccessibleInterface* AccessibleOf(TGraphicControl& control)
{
    if (QAccessibleInterface* made = RegisteredAccessible(control))
        return made;
    auto* button = dynamic_cast<TSpeedButton*>(&control);
    if (button == nullptr)
        return nullptr;
    auto* interface = new TSpeedButtonAccessible(*button);
    RegisterAccessible(control, interface);
    return interface;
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
