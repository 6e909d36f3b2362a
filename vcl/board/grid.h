// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the layer's own rooms. Controls without windows, laid out as a grid:
// a row for each top and a column for each left among them; of two in one
// place, the later in paint order. A surface (surface.h) keeps one of the
// controls that show on it, and makes it again when they change.

#include "vcl/board/host.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace vcl {

class TGrid {
public:
    struct TPlace {
        int row;
        int column;
    };

    // Lays out `controls`, given in paint order.
    void Build(const std::vector<TWindowless*>& controls);

    int Rows() const { return static_cast<int>(tops_.size()); }
    int Columns() const { return static_cast<int>(lefts_.size()); }
    // Null where no control lies, and beyond the grid.
    TWindowless* At(int row, int column) const;
    // Where `control` lies; none when it is not on the grid.
    std::optional<TPlace> PlaceOf(const TWindowless& control) const;
    // Row by row, each from the left.
    const std::vector<TWindowless*>& Cells() const { return cells_; }
    // The nearest control from `from`, `rows` and `columns` a step at a
    // time (`from` itself for no step), or with `far` the farthest; null when
    // there is none before the edge.
    TWindowless* Step(const TWindowless& from, int rows, int columns, bool far = false) const;

private:
    std::optional<std::size_t> Index(const QRect& rect) const;

    std::vector<int> tops_;
    std::vector<int> lefts_;
    std::vector<TWindowless*> cells_;
    std::vector<TWindowless*> at_;  // rows × columns; null where none
};

}  // namespace vcl
