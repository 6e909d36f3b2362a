// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/access/accessible.h"

#include "vcl/access/edit_accessible.h"
#include "vcl/access/table_accessible.h"
#include "vcl/board/notices.h"
#include "vcl/controls/edit.h"
#include "vcl/controls/form.h"
#include "vcl/controls/gauge.h"
#include "vcl/controls/panel.h"
#include "vcl/controls/updown.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>

#include <chrono>

namespace vcl {

namespace {

// How a gauge and an up-down read: a value between two ends, stepped by a
// step. A gauge's value is read only, and read as its owner words it, or as
// its percentage.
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
QString ValueText(const TGauge& gauge)
{
    return gauge.OnAccessibleValue ? gauge.OnAccessibleValue(gauge.Progress())
                                   : QString::number(gauge.PercentDone()) + u'%';
}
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
    // A gauge reads as a label of its value: Orca speaks a progress bar as
    // its percentage, whatever its text (FormTest.ControlsHaveNames...).
    if (auto* gauge = dynamic_cast<TGauge*>(widget))
        return new TValueAccessible<TGauge>(gauge, QAccessible::StaticText);
    if (auto* updown = dynamic_cast<TUpDown*>(widget))
        return new TValueAccessible<TUpDown>(updown, QAccessible::SpinBox);
    if (auto* panel = dynamic_cast<TPanel*>(widget))
        return MakePanelAccessible(panel);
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
        SetWindowlessAccessibleMaker(MakeWindowlessAccessible);
        installed = true;
    }
}

}  // namespace vcl
