// The loops over rows of pixels that every back end runs the same way: copies between images of
// one format and the cross-fade's blend, on raw rows so that any image type can hand them over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::pixels {

// `count` rows of `bytes` bytes in two images, each row `stride` bytes after the one above it.
struct RowPair {
    uint8_t* to = nullptr;
    const uint8_t* from = nullptr;
    ptrdiff_t toStride = 0;
    ptrdiff_t fromStride = 0;
    size_t bytes = 0;
    int count = 0;
};

// Rows `first` .. `first + count - 1` of a RowPair.
struct RowRun {
    int first = 0;
    int count = 0;
};

// Copies the rows.
void CopyRows(const RowPair& rows);
// The same, leaving rows that already hold the same bytes; returns the runs of rows that changed.
std::vector<RowRun> CopyChangedRows(const RowPair& rows);

// Blends `bytes` bytes of two rows into `to`: under * (256 - weight) / 256 + over * weight / 256,
// rounded, per byte (weight 0 .. 256).
void BlendRow(uint8_t* to, const uint8_t* under, const uint8_t* over, size_t bytes,
              uint16_t weight);

}  // namespace platform::pixels
