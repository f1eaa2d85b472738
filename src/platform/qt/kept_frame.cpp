/*
 * Keeps a window's last presented frame, either as a private copy or as a view into the window's
 * own pixels. Take copies into a buffer of its own. TakeInto writes straight into the holder's
 * pixels and keeps a view of them. Both copy only the changed rows when the previous frame can be
 * updated in place. Release and Forget must be called before the holder's pixels are resized or
 * freed.
 */
#include "platform/qt/kept_frame.h"

#include <QPainter>

#include "platform/qt/pixel_rows.h"

namespace platform::window {
namespace {

// A read-only image over the rectangle of the pixels, sharing them, in the format of the frame
// they hold (the same bits).
QImage ViewOf(const QImage& pixels, const QRect& rect, QImage::Format format) {
    // Points at the pixel at rect's top left; for example, with 32-bit pixels and rect.left() 10,
    // that is 40 bytes into the row.
    const uchar* first = pixels.constScanLine(rect.top()) +
                         static_cast<ptrdiff_t>(rect.left()) * (pixels.depth() / 8);
    // Uses the parent's stride, so each row of the view steps through the parent image rather than
    // packing the rect.
    return QImage(first, rect.width(), rect.height(), pixels.bytesPerLine(), format);
}

void FillOutside(QImage& pixels, const QRect& inside) {
    QPainter painter(&pixels);
    // Source mode writes opaque black whatever the bars held, with no blending against old pixels.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& bar : QRegion(pixels.rect()) - QRegion(inside))
        painter.fillRect(bar, Qt::black);
}

}  // namespace

KeptFrame::Change KeptFrame::Take(const QImage& back, const QRegion& changed) {
    if (back.isNull()) return Change{};
    // A frame still viewing a window's pixels, or one of another size or format, cannot be
    // patched: it gets a fresh buffer and a whole copy.
    if (holder_ != nullptr || image_.size() != back.size() || image_.format() != back.format()) {
        holder_ = nullptr;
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
    for (const QRect& rect : changed& back.rect())
        change.pixels += display::CopyChangedRows(image_, back, rect, QPoint());
    return change;
}

KeptFrame::Change KeptFrame::TakeInto(QImage& pixels, const QPoint& origin, const QImage& back,
                                      const QRegion& changed, const void* holder) {
    const QRect shown = QRect(origin, back.size()) & pixels.rect();
    if (back.isNull() || shown.isEmpty()) return Change{};
    // The bits check catches pixels that were reallocated under the same holder, size and
    // position.
    const bool held = Holds(holder, back) && heldAt_ == shown.topLeft() &&
                      image_.constBits() == ViewOf(pixels, shown, back.format()).constBits();
    // A whole redraw also repaints the bars, since whatever was drawn outside the frame may have
    // covered them.
    if (!held || changed.isEmpty()) {
        FillOutside(pixels, shown);
        display::CopyRows(pixels, back, shown, origin);
        image_ = ViewOf(pixels, shown, back.format());
        holder_ = holder;
        heldAt_ = shown.topLeft();
        backSize_ = back.size();
        backFormat_ = back.format();
        return Change{QRegion(), true};
    }
    Change change;
    for (const QRect& rect : changed.translated(origin) & shown) {
        // Rows come back in window coordinates and are shifted into Image()'s; with heldAt_ at
        // (0,20), window row 25 becomes row 5.
        change.pixels += display::CopyChangedRows(pixels, back, rect, origin).translated(-heldAt_);
    }
    return change;
}

void KeptFrame::Release(const void* holder) {
    if (holder_ == nullptr || holder_ != holder) return;
    // A deep copy, so the frame outlives the holder's pixels; the cleared size makes the next
    // TakeInto redraw everything.
    image_ = image_.copy();
    holder_ = nullptr;
    backSize_ = QSize();
}

void KeptFrame::Forget(const void* holder) {
    if (holder_ == nullptr || holder_ != holder) return;
    image_ = QImage();
    holder_ = nullptr;
    backSize_ = QSize();
}

}  // namespace platform::window
