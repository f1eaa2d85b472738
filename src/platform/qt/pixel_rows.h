// Copies of rectangles between images of one pixel format, row by row. A narrow rectangle (the
// wipe's column) touches a new cache line on every row of every image it passes through, so the
// rows ahead are fetched while the current one is copied.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

namespace platform::display {

// A black image of the size, its pixels in memory the system may back with large pages: a column
// walks one page per row, and large pages spare most of the address translation misses. A null
// image when memory runs out.
QImage NewPixels(const QSize& size, QImage::Format format);
// The same left unfilled: its bytes are zero, and pages of it nothing writes to take no memory.
QImage NewUnfilledPixels(const QSize& size, QImage::Format format);

// Copies `rect` of `to` from `from` at `rect` minus `offset`; both images have the same format
// and the rectangles lie inside them.
void CopyRows(QImage& to, const QImage& from, const QRect& rect, const QPoint& offset);

// The same, leaving rows that already hold the same pixels; returns the rows that changed.
QRegion CopyChangedRows(QImage& to, const QImage& from, const QRect& rect, const QPoint& offset);

}  // namespace platform::display
