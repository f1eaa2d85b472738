/*
 * Keeps a window's own copy of the presented back surface; Take copies changed rows into it and
 * reports what changed.
 */
#include "platform/kept_frame.h"

#include "platform/pixel_rows.h"

namespace platform::window {

KeptFrame::Change KeptFrame::Take(const QImage& back, const QRegion& changed) {
    if (back.isNull()) return Change{};
    // A new size or format needs a fresh copy, so the whole frame counts as changed.
    if (image_.size() != back.size() || image_.format() != back.format()) {
        image_ = display::NewPixels(back.size(), back.format());
        if (image_.isNull()) return Change{};
        display::CopyRows(image_, back, back.rect(), QPoint());
        return Change{QRegion(), true};
    }
    if (changed.isEmpty()) {
        display::CopyRows(image_, back, back.rect(), QPoint());
        return Change{QRegion(), true};
    }
    Change change;
    // Rectangles are clipped to the back surface; the change sums what CopyChangedRows reports for
    // each.
    for (const QRect& rect : changed& back.rect())
        change.pixels += display::CopyChangedRows(image_, back, rect, QPoint());
    return change;
}

}  // namespace platform::window
