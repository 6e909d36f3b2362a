// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/board/changes.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace vcl {

TClickChanges::Scope::Scope(TClickChanges& changes) : changes_(changes)
{
    if (changes_.clicking_++ == 0)
        changes_.click_changed_ = false;
}

TClickChanges::Scope::~Scope()
{
    --changes_.clicking_;
}

void TClickChanges::Changed(TWindowless& control)
{
    if (clicking_ == 0) {
        changed_.clear();
        return;
    }
    // The first change of a click starts its list afresh.
    if (!click_changed_)
        changed_.clear();
    click_changed_ = true;
    changed_.push_back(&control);
}

void TClickChanges::Forget(const TWindowless& control)
{
    std::erase(changed_, &control);
}

std::vector<TWindowless*> TClickChanges::InOrder(const TGrid& grid) const
{
    std::vector<std::pair<std::pair<int, int>, TWindowless*>> placed;
    placed.reserve(changed_.size());
    for (TWindowless* control : changed_)
        if (const std::optional<TGrid::TPlace> place = grid.PlaceOf(*control))
            placed.push_back({{place->row, place->column}, control});
    // A control that changed twice stands twice, next to itself: a step
    // from it passes over both.
    std::sort(placed.begin(), placed.end());
    std::vector<TWindowless*> controls;
    controls.reserve(placed.size());
    for (const auto& each : placed)
        controls.push_back(each.second);
    return controls;
}

TWindowless* TClickChanges::Step(const TGrid& grid, const TWindowless& from, int step) const
{
    const std::vector<TWindowless*> changed = InOrder(grid);
    const std::optional<TGrid::TPlace> at = grid.PlaceOf(from);
    if (changed.empty() || !at)
        return nullptr;
    const auto before = [&grid, at](const TWindowless* control) {
        const TGrid::TPlace its = *grid.PlaceOf(*control);
        return std::pair(its.row, its.column) < std::pair(at->row, at->column);
    };
    if (step > 0) {
        const auto next = std::find_if(changed.begin(), changed.end(),
                                       [&](const TWindowless* control) { return !before(control) && control != &from; });
        return next != changed.end() ? *next : changed.front();
    }
    const auto last = std::find_if(changed.rbegin(), changed.rend(), before);
    return last != changed.rend() ? *last : changed.back();
}

}  // namespace vcl
