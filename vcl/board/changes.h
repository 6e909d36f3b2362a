// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the layer's own rooms. The controls that the last click on a surface
// changed (surface.h), and the steps among them in reading order: a click
// that changes nothing leaves them as they were, a change outside a click
// forgets them.

#include "vcl/board/grid.h"

#include <vector>

namespace vcl {

class TClickChanges {
public:
    // A click of the surface's own runs while one lives; one inside another
    // counts as part of it.
    class Scope {
    public:
        explicit Scope(TClickChanges& changes);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        TClickChanges& changes_;
    };

    // What `control` shows has changed.
    void Changed(TWindowless& control);
    // `control` is gone.
    void Forget(const TWindowless& control);

    // The last click's controls that lie on `grid`, in reading order (one
    // that changed more than once stands as often).
    std::vector<TWindowless*> InOrder(const TGrid& grid) const;
    // The first of them after `from` in reading order (`step` 1), or the
    // last before it (-1), round from one end to the other; null when none
    // lies on the grid.
    TWindowless* Step(const TGrid& grid, const TWindowless& from, int step) const;

private:
    std::vector<TWindowless*> changed_;  // in the order they changed, with repeats
    int clicking_ = 0;
    bool click_changed_ = false;  // the click running has changed one
};

}  // namespace vcl
