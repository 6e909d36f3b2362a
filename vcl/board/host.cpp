// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/board/host.h"

#include <QPainter>

#include <algorithm>

namespace vcl {

namespace {

constexpr int kSquare = 32;  // the side of a square of the index, in pixels

// Calls visit with the number of each square of the index that r, a part
// of the area, meets.
template <typename Visit>
void ForEachSquare(const QRect& r, int columns, Visit&& visit)
{
    for (int y = r.top() / kSquare; y <= r.bottom() / kSquare; ++y)
        for (int x = r.left() / kSquare; x <= r.right() / kSquare; ++x)
            visit(static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x));
}

}  // namespace

TWindowless::TWindowless()
{
    static std::uint64_t made = 0;
    serial_ = ++made;
}

void TGraphicHost::Add(TWindowless& item)
{
    item.z_ = next_z_++;
    items_.push_back(&item);
    Moved();
}

void TGraphicHost::Remove(TWindowless& item)
{
    std::erase(items_, &item);
    Moved();
}

TWindowless* TGraphicHost::Find(std::uint64_t serial) const
{
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [serial](const TWindowless* item) { return item->serial_ == serial; });
    return found == items_.end() ? nullptr : *found;
}

const TGraphicHost::Index& TGraphicHost::IndexFor(QSize size) const
{
    if (!index_stale_ && index_.size == size)
        return index_;
    // Counted first, then filled: the list is in paint order, and so is
    // each square's part.
    const QRect area(QPoint(0, 0), size);
    const int columns = (size.width() + kSquare - 1) / kSquare;
    const int rows = (size.height() + kSquare - 1) / kSquare;
    Index& index = index_;
    index.size = size;
    index.columns = columns;
    index.starts.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) + 1, 0);
    for (const TWindowless* item : items_)
        if (const QRect r = item->rect_ & area; !r.isEmpty())
            ForEachSquare(r, columns, [&](std::size_t square) { ++index.starts[square + 1]; });
    for (std::size_t i = 1; i < index.starts.size(); ++i)
        index.starts[i] += index.starts[i - 1];
    index.entries.resize(index.starts.back());
    std::vector<std::uint32_t> next(index.starts.begin(), index.starts.end() - 1);
    for (TWindowless* item : items_)
        if (const QRect r = item->rect_ & area; !r.isEmpty())
            ForEachSquare(r, columns, [&](std::size_t square) { index.entries[next[square]++] = item; });
    index_stale_ = false;
    return index;
}

TWindowless* TGraphicHost::ItemAt(QPoint point, QSize size) const
{
    if (!QRect(QPoint(0, 0), size).contains(point))
        return nullptr;
    const Index& index = IndexFor(size);
    const std::size_t square = static_cast<std::size_t>(point.y() / kSquare) * static_cast<std::size_t>(index.columns) +
                               static_cast<std::size_t>(point.x() / kSquare);
    for (std::uint32_t i = index.starts[square + 1]; i-- > index.starts[square];) {
        TWindowless* item = index.entries[i];
        if (item->IsVisible() && item->rect_.contains(point))
            return item;
    }
    return nullptr;
}

int TGraphicHost::Paint(QPainter& painter, const QRegion& region, QSize size)
{
    if (items_.empty())
        return 0;
    const QRect area = region.boundingRect() & QRect(QPoint(0, 0), size);
    if (area.isEmpty())
        return 0;
    // Small regions (a few changed buttons) take their controls from the
    // index; large ones go through the list.
    std::vector<TWindowless*> found;
    std::size_t squares = 0;
    for (const QRect& r : region)
        squares += static_cast<std::size_t>(r.width() / kSquare + 2) * static_cast<std::size_t>(r.height() / kSquare + 2);
    if (squares * 4 < items_.size()) {
        const Index& index = IndexFor(size);
        for (const QRect& shown : region) {
            const QRect r = shown & area;
            if (r.isEmpty())
                continue;
            ForEachSquare(r, index.columns, [&](std::size_t square) {
                found.insert(found.end(), index.entries.begin() + index.starts[square],
                             index.entries.begin() + index.starts[square + 1]);
            });
        }
        std::sort(found.begin(), found.end(), [](const TWindowless* a, const TWindowless* b) { return a->z_ < b->z_; });
        found.erase(std::unique(found.begin(), found.end()), found.end());
    } else {
        found = items_;
    }
    int drawn = 0;
    for (const TWindowless* item : found) {
        const QRect& r = item->rect_;
        if (!item->IsVisible() || !r.intersects(area) || !region.intersects(r))
            continue;
        painter.translate(r.topLeft());
        item->Draw(painter);
        painter.translate(-r.topLeft());
        ++drawn;
    }
    return drawn;
}

}  // namespace vcl
