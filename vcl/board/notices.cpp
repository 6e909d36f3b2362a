// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/board/notices.h"

#include <QAccessible>
#include <QCoreApplication>

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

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

// The controls whose change is still to be told, by their interfaces (one
// that goes meanwhile is gone from Qt's register too), in the order they
// first changed, each once, and whether their state changed too.
struct TPending {
    QAccessible::Id id;
    bool state_too;
};
std::vector<TPending>& Pending()
{
    static std::vector<TPending> pending;
    return pending;
}
std::unordered_map<QAccessible::Id, std::size_t>& PendingAt()
{
    static std::unordered_map<QAccessible::Id, std::size_t> at;
    return at;
}
bool flush_posted = false;

void TellOne(QAccessibleInterface* interface, bool state_too)
{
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

// The part of a table whose cells changed.
struct TPart {
    QAccessibleInterface* table;
    int first_row, last_row, first_column, last_column;
};

void TellPending()
{
    flush_posted = false;
    std::vector<TPending> pending;
    pending.swap(Pending());
    PendingAt().clear();
    if (!QAccessible::isActive())
        return;
    std::vector<TPart> parts;
    for (const TPending& each : pending) {
        QAccessibleInterface* interface = QAccessible::accessibleInterface(each.id);
        if (interface == nullptr)
            continue;
        QAccessibleTableCellInterface* cell = interface->tableCellInterface();
        QAccessibleInterface* table = cell != nullptr ? cell->table() : nullptr;
        const int row = cell != nullptr ? cell->rowIndex() : -1;
        const int column = cell != nullptr ? cell->columnIndex() : -1;
        if (table == nullptr || row < 0 || column < 0 || interface->state().focused) {
            TellOne(interface, each.state_too);
            if (table == nullptr || row < 0 || column < 0)
                continue;
        }
        const auto part = std::find_if(parts.begin(), parts.end(), [&](const TPart& p) { return p.table == table; });
        if (part == parts.end()) {
            parts.push_back({table, row, row, column, column});
            continue;
        }
        part->first_row = std::min(part->first_row, row);
        part->last_row = std::max(part->last_row, row);
        part->first_column = std::min(part->first_column, column);
        part->last_column = std::max(part->last_column, column);
    }
    for (const TPart& part : parts) {
        QAccessibleTableModelChangeEvent changed(part.table, QAccessibleTableModelChangeEvent::DataChanged);
        changed.setFirstRow(part.first_row);
        changed.setLastRow(part.last_row);
        changed.setFirstColumn(part.first_column);
        changed.setLastColumn(part.last_column);
        QAccessible::updateAccessibility(&changed);
    }
}

}  // namespace

void NotifyWindowlessChange(const TWindowless& control, bool state_too)
{
    if (!QAccessible::isActive())
        return;
    const auto found = AccessibleIds().find(&control);
    if (found == AccessibleIds().end())
        return;
    auto& pending = Pending();
    const auto [at, added] = PendingAt().try_emplace(found->second, pending.size());
    if (!added) {
        pending[at->second].state_too = pending[at->second].state_too || state_too;
        return;
    }
    pending.push_back({found->second, state_too});
    if (!flush_posted && QCoreApplication::instance() != nullptr) {
        flush_posted = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), TellPending, Qt::QueuedConnection);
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
