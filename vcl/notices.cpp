// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/notices.h"

#include <QAccessible>

#include <unordered_map>

namespace vcl {

namespace {

// The interfaces that assistive technology has been given for controls
// without windows, by control.
std::unordered_map<const void*, QAccessible::Id>& AccessibleIds()
{
    static std::unordered_map<const void*, QAccessible::Id> ids;
    return ids;
}

// Tells of a new name, and with `state_too` of a new state, of `control`:
// an object with a window, or the interface of one without.
template <typename Control>
void Notify(Control* control, bool state_too)
{
    QAccessibleEvent name(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    if (state_too) {
        QAccessible::State changed;
        changed.checked = true;
        changed.pressed = true;
        QAccessibleStateChangeEvent state(control, changed);
        QAccessible::updateAccessibility(&state);
    }
}

}  // namespace

void NotifyAccessibleChange(QObject& control, bool state_too)
{
    if (QAccessible::isActive())
        Notify(&control, state_too);
}

void NotifyWindowlessChange(const void* control, bool state_too)
{
    if (!QAccessible::isActive())
        return;
    if (QAccessibleInterface* interface = RegisteredAccessible(control))
        Notify(interface, state_too);
}

void NotifyAccessibleValue(QObject& control, int value)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent changed(&control, value);
    QAccessible::updateAccessibility(&changed);
}

QAccessibleInterface* RegisteredAccessible(const void* control)
{
    const auto& ids = AccessibleIds();
    const auto found = ids.find(control);
    return found == ids.end() ? nullptr : QAccessible::accessibleInterface(found->second);
}

void RegisterAccessible(const void* control, QAccessibleInterface* interface)
{
    AccessibleIds()[control] = QAccessible::registerAccessibleInterface(interface);
}

void ForgetAccessible(const void* control)
{
    auto& ids = AccessibleIds();
    if (const auto found = ids.find(control); found != ids.end()) {
        const QAccessible::Id id = found->second;
        ids.erase(found);
        QAccessible::deleteAccessibleInterface(id);
    }
}

}  // namespace vcl
