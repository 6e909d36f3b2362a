// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/board/grid.h"

#include <algorithm>
#include <utility>

namespace vcl {

void TGrid::Build(const std::vector<TWindowless*>& controls)
{
    const auto corner = [](const TWindowless* c) { return std::pair(c->Rect().top(), c->Rect().left()); };
    std::vector<TWindowless*> sorted = controls;
    // Within a place still in paint order, so that the later one stays.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const TWindowless* a, const TWindowless* b) { return corner(a) < corner(b); });
    cells_.clear();
    tops_.clear();
    lefts_.clear();
    for (TWindowless* control : sorted) {
        if (!cells_.empty() && corner(cells_.back()) == corner(control))
            cells_.back() = control;
        else
            cells_.push_back(control);
        tops_.push_back(control->Rect().top());
        lefts_.push_back(control->Rect().left());
    }
    for (std::vector<int>* ends : {&tops_, &lefts_}) {
        std::sort(ends->begin(), ends->end());
        ends->erase(std::unique(ends->begin(), ends->end()), ends->end());
    }
    at_.assign(tops_.size() * lefts_.size(), nullptr);
    for (TWindowless* control : cells_)
        at_[*Index(control->Rect())] = control;
}

// The place of the row and the column where `rect`'s corner would be, as an
// index into at_; a control on the grid is found there.
std::optional<std::size_t> TGrid::Index(const QRect& rect) const
{
    const auto row = std::lower_bound(tops_.begin(), tops_.end(), rect.top());
    const auto column = std::lower_bound(lefts_.begin(), lefts_.end(), rect.left());
    if (row == tops_.end() || column == lefts_.end())
        return std::nullopt;
    return static_cast<std::size_t>(row - tops_.begin()) * lefts_.size() +
           static_cast<std::size_t>(column - lefts_.begin());
}

TWindowless* TGrid::At(int row, int column) const
{
    if (row < 0 || column < 0 || row >= Rows() || column >= Columns())
        return nullptr;
    return at_[static_cast<std::size_t>(row) * lefts_.size() + static_cast<std::size_t>(column)];
}

std::optional<TGrid::TPlace> TGrid::PlaceOf(const TWindowless& control) const
{
    const std::optional<std::size_t> index = Index(control.Rect());
    if (!index || at_[*index] != &control)
        return std::nullopt;
    return TPlace{static_cast<int>(*index / lefts_.size()), static_cast<int>(*index % lefts_.size())};
}

TWindowless* TGrid::Step(const TWindowless& from, int rows, int columns, bool far) const
{
    const std::optional<TPlace> place = PlaceOf(from);
    if (!place)
        return nullptr;
    // No step is `from` itself, far or not.
    far = far && (rows != 0 || columns != 0);
    TWindowless* found = nullptr;
    for (int row = place->row + rows, column = place->column + columns;
         row >= 0 && column >= 0 && row < Rows() && column < Columns() && (found == nullptr || far);
         row += rows, column += columns)
        if (TWindowless* control = At(row, column))
            found = control;
    return found;
}

}  // namespace vcl
