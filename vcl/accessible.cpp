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

// A speed button reads as a button that is checked while latched.
class TSpeedButtonAccessible : public QAccessibleWidget {
public:
    explicit TSpeedButtonAccessible(TSpeedButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return Button().AccessibleText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = Button().GroupIndex() != 0;
        state.checked = Button().Down();
        state.pressed = Button().Held();
        // The button's own setting: a frozen board is not a board of disabled
        // buttons, it only takes no input.
        state.disabled = !Button().Enabled();
        return state;
    }

private:
    TSpeedButton& Button() const { return *static_cast<TSpeedButton*>(widget()); }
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

class TPanelAccessible : public QAccessibleWidget {
public:
    explicit TPanelAccessible(TPanel* panel) : QAccessibleWidget(panel, QAccessible::Pane) {}

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            return static_cast<TPanel*>(widget())->Caption();
        return own;
    }
};

QAccessibleInterface* Factory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (auto* button = dynamic_cast<TSpeedButton*>(widget))
        return new TSpeedButtonAccessible(button);
    if (auto* gauge = dynamic_cast<TGauge*>(widget))
        return new TGaugeAccessible(gauge);
    if (auto* updown = dynamic_cast<TUpDown*>(widget))
        return new TUpDownAccessible(updown);
    if (auto* panel = dynamic_cast<TPanel*>(widget))
        return new TPanelAccessible(panel);
    return nullptr;
}

}  // namespace

void InstallAccessibleControls()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(Factory);
        installed = true;
    }
}

}  // namespace vcl
