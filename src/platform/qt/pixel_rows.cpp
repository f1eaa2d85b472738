#include "platform/qt/pixel_rows.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace platform::display {
namespace {

// Rows fetched ahead of the one being copied.
constexpr int kRowsAhead = 32;

struct Rows {
    uchar* to;
    const uchar* from;
    qsizetype toStride;
    qsizetype fromStride;
    size_t bytes;
};

Rows RowsOf(QImage& to, const QImage& from, const QRect& rect, const QPoint& offset) {
    const int bytesPerPixel = to.depth() / 8;
    return Rows{to.scanLine(rect.top()) + static_cast<ptrdiff_t>(rect.left()) * bytesPerPixel,
                from.constScanLine(rect.top() - offset.y()) +
                    static_cast<ptrdiff_t>(rect.left() - offset.x()) * bytesPerPixel,
                to.bytesPerLine(), from.bytesPerLine(),
                static_cast<size_t>(rect.width()) * bytesPerPixel};
}

void FetchAhead(const Rows& rows, int row, int count) {
    if (row + kRowsAhead >= count) return;
    __builtin_prefetch(rows.to + (row + kRowsAhead) * rows.toStride, 1);
    __builtin_prefetch(rows.from + (row + kRowsAhead) * rows.fromStride, 0);
}

constexpr size_t kLargePage = 2 * 1024 * 1024;

// Pixels mapped apart from the heap, so that they are zero and untouched until written.
struct Mapping {
    void* pixels;
    size_t bytes;
};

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
    const size_t lead = (kLargePage - address % kLargePage) % kLargePage;
    if (lead > 0) munmap(area, lead);
    const size_t kept = mapped - lead;
    void* pixels = static_cast<char*>(area) + lead;
    madvise(pixels, kept, MADV_HUGEPAGE);  // a hint: without large pages all still works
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
    const qsizetype bytesPerLine = ((static_cast<qsizetype>(size.width()) * depth + 31) / 32) * 4;
    if (static_cast<size_t>(bytesPerLine) * size.height() >= kLargePage)
        return MappedPixels(size, format, bytesPerLine);
    QImage image(size, format);
    if (!image.isNull()) image.fill(0);
    return image;
}

QImage NewPixels(const QSize& size, QImage::Format format) {
    QImage image = NewUnfilledPixels(size, format);
    if (!image.isNull()) image.fill(Qt::black);
    return image;
}

void CopyRows(QImage& to, const QImage& from, const QRect& rect, const QPoint& offset) {
    if (rect.isEmpty()) return;
    Rows rows = RowsOf(to, from, rect, offset);
    for (int row = 0; row < rect.height(); ++row) {
        FetchAhead(rows, row, rect.height());
        std::memcpy(rows.to + row * rows.toStride, rows.from + row * rows.fromStride, rows.bytes);
    }
}

QRegion CopyChangedRows(QImage& to, const QImage& from, const QRect& rect, const QPoint& offset) {
    QRegion changed;
    if (rect.isEmpty()) return changed;
    Rows rows = RowsOf(to, from, rect, offset);
    int runStart = -1;
    for (int row = 0; row <= rect.height(); ++row) {
        bool differs = false;
        if (row < rect.height()) {
            FetchAhead(rows, row, rect.height());
            uchar* into = rows.to + row * rows.toStride;
            const uchar* source = rows.from + row * rows.fromStride;
            differs = std::memcmp(into, source, rows.bytes) != 0;
            if (differs) std::memcpy(into, source, rows.bytes);
        }
        if (differs && runStart < 0) runStart = row;
        if (!differs && runStart >= 0) {
            changed += QRect(rect.left(), rect.top() + runStart, rect.width(), row - runStart);
            runStart = -1;
        }
    }
    return changed;
}

}  // namespace platform::display
