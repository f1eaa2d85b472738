#include "platform/common/pixel_loops.h"

#include <cstring>

namespace platform::pixels {
namespace {

// Rows fetched ahead of the one being copied: a narrow rectangle (the wipe's column) touches a
// new cache line on every row of both images, so the rows ahead are fetched meanwhile.
constexpr int kRowsAhead = 32;

void FetchAhead(const RowPair& rows, int row) {
    if (row + kRowsAhead >= rows.count) return;
    __builtin_prefetch(rows.to + (row + kRowsAhead) * rows.toStride, 1);
    __builtin_prefetch(rows.from + (row + kRowsAhead) * rows.fromStride, 0);
}

using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Wide16 = uint16_t __attribute__((vector_size(32)));

}  // namespace

void CopyRows(const RowPair& rows) {
    for (int row = 0; row < rows.count; ++row) {
        FetchAhead(rows, row);
        std::memcpy(rows.to + row * rows.toStride, rows.from + row * rows.fromStride, rows.bytes);
    }
}

std::vector<RowRun> CopyChangedRows(const RowPair& rows) {
    std::vector<RowRun> changed;
    int runStart = -1;
    for (int row = 0; row <= rows.count; ++row) {
        bool differs = false;
        if (row < rows.count) {
            FetchAhead(rows, row);
            uint8_t* into = rows.to + row * rows.toStride;
            const uint8_t* source = rows.from + row * rows.fromStride;
            differs = std::memcmp(into, source, rows.bytes) != 0;
            if (differs) std::memcpy(into, source, rows.bytes);
        }
        if (differs && runStart < 0) runStart = row;
        if (!differs && runStart >= 0) {
            changed.push_back(RowRun{runStart, row - runStart});
            runStart = -1;
        }
    }
    return changed;
}

// Sixteen bytes at a time, the arithmetic in 16-bit lanes: the pass is bound by memory, not by
// the processor.
void BlendRow(uint8_t* to, const uint8_t* under, const uint8_t* over, size_t bytes,
              uint16_t weight) {
    const auto keep = static_cast<uint16_t>(256 - weight);
    size_t at = 0;
    for (; at + 16 <= bytes; at += 16) {
        Bytes16 a;
        Bytes16 b;
        __builtin_memcpy(&a, under + at, 16);
        __builtin_memcpy(&b, over + at, 16);
        Wide16 mixed = (__builtin_convertvector(a, Wide16) * keep +
                        __builtin_convertvector(b, Wide16) * weight + 128) >>
                       8;
        Bytes16 out = __builtin_convertvector(mixed, Bytes16);
        __builtin_memcpy(to + at, &out, 16);
    }
    for (; at < bytes; ++at)
        to[at] = static_cast<uint8_t>((under[at] * keep + over[at] * weight + 128) >> 8);
}

}  // namespace platform::pixels
