// Numbers stored in file headers, read from their bytes in either order.
#pragma once

#include <cstdint>

namespace platform {

// The unsigned number in `bytes` bytes (at most 4) at `at`, least significant first.
inline uint32_t LittleEndian(const unsigned char* at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

// The same, most significant first.
inline uint32_t BigEndian(const unsigned char* at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | at[i];
    return value;
}

}  // namespace platform
