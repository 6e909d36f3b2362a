#pragma once

// What assistive technology learns of the controls that Qt does not know:
// speed buttons, gauges, up-downs and panels.

#include <QAccessibleWidget>

namespace vcl {

class TSpeedButton;

// A speed button reads as a button that is checked while latched. Its name
// is the widget's accessible name if one is set, else its caption.
class TSpeedButtonAccessible : public QAccessibleWidget {
public:
    explicit TSpeedButtonAccessible(TSpeedButton* button);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

protected:
    TSpeedButton& Button() const;
};

// Lets Qt find the interfaces above; called once at start.
void InstallAccessibleControls();

// Tells assistive technology that what a control shows has changed.
void NotifyAccessibleChange(QObject& control, bool state_too);

}  // namespace vcl
