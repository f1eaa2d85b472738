/*
 * Allocates pixel images that start at zero and copies rectangles between images of one format. A
 * large image gets its own anonymous mapping, aligned to a 2 MiB boundary and hinted for huge
 * pages; a smaller one comes from Qt's heap and is zero-filled. RowsOf turns a rectangle and an
 * offset into row pointers, strides, a row length and a row count, which the pixels loops copy.
 * Runs of changed rows come back relative to the rectangle's top and are turned into a QRegion in
 * image coordinates.
 */
#include "platform/qt/pixel_rows.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "platform/common/pixel_loops.h"

namespace platform::display {
namespace {

// Both the size at which an image is mapped apart from the heap and the alignment of its first
// pixel.
constexpr size_t kLargePage = 2 * 1024 * 1024;

// Pixels mapped apart from the heap, so that they are zero and untouched until written.
struct Mapping {
    void* pixels;
    size_t bytes;
};

// The cleanup Qt runs when the image's data is released; it unmaps the kept range and frees its
// Mapping.
void Unmap(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->pixels, mapping->bytes);
    delete mapping;
}

QImage MappedPixels(const QSize& size, QImage::Format format, qsizetype bytesPerLine) {
    const size_t bytes = static_cast<size_t>(bytesPerLine) * size.height();
    // Over-mapped by a large page so that the pixels can start on one.
    const size_t mapped = (bytes + kLargePage - 1) / kLargePage * kLargePage + kLargePage;
    void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) return QImage();
    auto address = reinterpret_cast<uintptr_t>(area);
    // The outer modulo makes an area that is already aligned give 0 rather than a whole page.
    const size_t lead = (kLargePage - address % kLargePage) % kLargePage;
    if (lead > 0) munmap(area, lead);
    const size_t kept = mapped - lead;
    void* pixels = static_cast<char*>(area) + lead;
    madvise(pixels, kept, MADV_HUGEPAGE);  // a hint: without large pages all still works
    // With nothrow, running out of memory unmaps the area and yields a null image instead of
    // throwing.
    auto* mapping = new (std::nothrow) Mapping{pixels, kept};
    if (mapping == nullptr) {
        munmap(pixels, kept);
        return QImage();
    }
    QImage image(static_cast<uchar*>(pixels), size.width(), size.height(), bytesPerLine, format,
                 Unmap, mapping);
    if (image.isNull()) Unmap(mapping);
    return image;
}

}  // namespace

QImage NewUnfilledPixels(const QSize& size, QImage::Format format) {
    if (size.isEmpty()) return QImage();
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Each row is padded to 32 bits, as QImage pads its own rows. Example: 1920 by 1080 at 32 bits
    // is 7680 bytes a row and 8,294,400 in all, which is above 2 MiB, so it is mapped.
    const qsizetype bytesPerLine = ((static_cast<qsizetype>(size.width()) * depth + 31) / 32) * 4;
    if (static_cast<size_t>(bytesPerLine) * size.height() >= kLargePage)
        return MappedPixels(size, format, bytesPerLine);
    QImage image(size, format);
    // Heap pixels are zeroed here, so both ways of allocating start from zero bytes.
    if (!image.isNull()) image.fill(0);
    return image;
}

QImage NewPixels(const QSize& size, QImage::Format format) {
    QImage image = NewUnfilledPixels(size, format);
    if (!image.isNull()) image.fill(Qt::black);
    return image;
}

namespace {

pixels::RowPair RowsOf(QImage& to, const QImage& from, const QRect& rect, const QPoint& offset) {
    // The source row and column are the rectangle's minus the offset. Example: a rectangle at
    // (100, 50) with offset (10, 5) reads from (90, 45).
    const int bytesPerPixel = to.depth() / 8;
    return pixels::RowPair{
        to.scanLine(rect.top()) + static_cast<ptrdiff_t>(rect.left()) * bytesPerPixel,
        from.constScanLine(rect.top() - offset.y()) +
            static_cast<ptrdiff_t>(rect.left() - offset.x()) * bytesPerPixel,
        to.bytesPerLine(),
        from.bytesPerLine(),
        static_cast<size_t>(rect.width()) * bytesPerPixel,
        rect.height()};
}

}  // namespace

void CopyRows(QImage& to, const QImage& from, const QRect& rect, const QPoint& offset) {
    if (rect.isEmpty()) return;
    pixels::CopyRows(RowsOf(to, from, rect, offset));
}

QRegion CopyChangedRows(QImage& to, const QImage& from, const QRect& rect, const QPoint& offset) {
    QRegion changed;
    if (rect.isEmpty()) return changed;
    // Each run counts from the rectangle's top, so its first row is shifted by rect.top(), and it
    // spans the rectangle's full width.
    for (const pixels::RowRun& run : pixels::CopyChangedRows(RowsOf(to, from, rect, offset)))
        changed += QRect(rect.left(), rect.top() + run.first, rect.width(), run.count);
    return changed;
}

}  // namespace platform::display
