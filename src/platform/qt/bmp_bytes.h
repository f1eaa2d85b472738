// A bitmap file read whole, with the numbers of its headers, for the bitmaps decoded here.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::picture {

struct BmpBytes {
    std::vector<unsigned char> bytes;
    // True when the file holds n bytes from `at`.
    bool Has(long long at, long long n) const {
        return at >= 0 && n >= 0 && at <= static_cast<long long>(bytes.size()) &&
               n <= static_cast<long long>(bytes.size()) - at;
    }
    const unsigned char* At(size_t at) const { return bytes.data() + at; }
    // The little-endian number of `size` bytes at `at` (which the caller has checked).
    uint32_t Le(size_t at, int size) const;
};

// Reads the open file's `size` bytes from its start. False when it cannot be read whole.
bool ReadBmpBytes(int fd, off_t size, BmpBytes& file);

// The bytes of one row of pixels: rows are padded to whole 32-bit words.
inline long long BmpRowBytes(long long width, uint32_t bits) {
    return (width * bits + 31) / 32 * 4;
}

}  // namespace platform::picture
