// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/board/notices.h"

#include <QAccessible>

#include <unordered_map>

namespace vcl {

namespace {

// The interfaces that assistive technology has been given for controls
// without windows, by control.
std::unordered_map<const TWindowless*, QAccessible::Id>& AccessibleIds()
{
    static std::unordered_map<const TWindowless*, QAccessible::Id> ids;
    return ids;
}

TAccessibleMaker maker = nullptr;

}  // namespace

void NotifyWindowlessChange(const TWindowless& control, bool state_too)
{
    QAccessibleInterface* interface = QAccessible::isActive() ? RegisteredAccessible(control) : nullptr;
    if (interface == nullptr)
        return;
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

void NotifyWindowlessFocus(TWindowless& control)
{
    if (!QAccessible::isActive())
        return;
    if (QAccessibleInterface* interface = AccessibleOf(control)) {
        QAccessibleEvent focus(interface, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void NotifyAccessibleValue(QObject& control, int value)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent changed(&control, value);
    QAccessible::updateAccessibility(&changed);
}

QAccessibleInterface* RegisteredAccessible(const TWindowless& control)
{
    const auto& ids = AccessibleIds();
    const auto found = ids.find(&control);
    return found == ids.end() ? nullptr : QAccessible::accessibleInterface(found->second);
}

QAccessibleInterface* AccessibleOf(TWindowless& control)
{
    if (QAccessibleInterface* made = RegisteredAccessible(control))
        return made;
    QAccessibleInterface* interface = maker != nullptr ? maker(control) : nullptr;
    if (interface != nullptr)
        AccessibleIds()[&control] = QAccessible::registerAccessibleInterface(interface);
    return interface;
}

void SetWindowlessAccessibleMaker(TAccessibleMaker made_by)
{
    maker = made_by;
}

void ForgetAccessible(const TWindowless& control)
{
    auto& ids = AccessibleIds();
    if (const auto found = ids.find(&control); found != ids.end()) {
        const QAccessible::Id id = found->second;
        ids.erase(found);
        QAccessible::deleteAccessibleInterface(id);
    }
}

}  // namespace vcl
