// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the layer's own rooms. The host of controls without windows of their
// own: a surface (surface.h) keeps them in paint order, finds them by
// position through a small index, and draws them in its widget's paint
// pass, over the widget. A board of hundreds of buttons is then one widget,
// painted once.

#include <QRect>
#include <QRegion>
#include <QSize>

#include <cstdint>
#include <vector>

class QPainter;

namespace vcl {

// A control without a window, as its host keeps it.
class TWindowless {
public:
    TWindowless();
    virtual ~TWindowless() = default;

    // Where it lies, in its host's coordinates.
    const QRect& Rect() const { return rect_; }
    // A number that no other windowless control of this run has had: what
    // is meant for this one later finds it by this, never a newer control
    // that has taken its address since.
    std::uint64_t Serial() const { return serial_; }

    // Its own Visible setting: the host draws and finds only visible ones.
    virtual bool IsVisible() const = 0;
    // Draws it as it is now onto `painter`, in its own coordinates, within
    // its own rectangle.
    virtual void Draw(QPainter& painter) const = 0;

protected:
    QRect rect_;

private:
    friend class TGraphicHost;
    std::uint64_t serial_;
    std::uint64_t z_ = 0;  // its place in the host's paint order: later over earlier
};

class TGraphicHost {
public:
    // The controls in paint order, later ones over earlier.
    const std::vector<TWindowless*>& Items() const { return items_; }
    void Add(TWindowless& item);
    void Remove(TWindowless& item);
    // The control of that serial number, while it is here.
    TWindowless* Find(std::uint64_t serial) const;
    // One came, went, moved or was resized (showing or hiding is not one:
    // the index keeps hidden controls too).
    void Moved() { ++version_; index_stale_ = true; }
    // One was shown or hidden.
    void ShownOrHidden() { ++version_; }
    // Changes whenever a control comes or goes, is shown or hidden, moves or
    // is resized.
    std::uint64_t Version() const { return version_; }

    // The shown control at `point` on an area of `size`, the topmost where
    // several are; null where none is. A part beyond the area does not show.
    TWindowless* ItemAt(QPoint point, QSize size) const;

    // Draws the controls that show in `region` of an area of `size`, in paint
    // order; returns how many it drew.
    int Paint(QPainter& painter, const QRegion& region, QSize size);

private:
    // For each square of the area (32 pixels a side), the controls that
    // meet it, in paint order. A change only marks it out of date; it is
    // made afresh when next asked, so that a board of cells placed one
    // setting at a time is indexed once.
    struct Index {
        QSize size;                          // of the area it was made for
        int columns = 0;                     // of squares
        std::vector<std::uint32_t> starts;   // each square's first entry, and the end
        std::vector<TWindowless*> entries;
    };
    const Index& IndexFor(QSize size) const;

    std::vector<TWindowless*> items_;
    mutable Index index_;
    mutable bool index_stale_ = true;
    std::uint64_t next_z_ = 1;
    std::uint64_t version_ = 0;
};

}  // namespace vcl
