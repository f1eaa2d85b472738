/*
 * Loads a whole bitmap file into memory with positioned reads and reads little-endian header
 * numbers out of the loaded bytes.
 */
#include "platform/bmp_bytes.h"

#include <unistd.h>

#include "platform/byte_order.h"

namespace platform::picture {

uint32_t BmpBytes::Le(size_t at, int size) const {
    return LittleEndian(At(at), size);
}

bool ReadBmpBytes(int fd, off_t size, BmpBytes& file) {
    if (size <= 0) return false;
    file.bytes.resize(static_cast<size_t>(size));
    size_t done = 0;
    while (done < file.bytes.size()) {
        // pread leaves the descriptor's own position alone; a read of 0 or an error before all
        // size bytes arrive fails the load.
        ssize_t n = ::pread(fd, file.bytes.data() + done, file.bytes.size() - done,
                            static_cast<off_t>(done));
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace platform::picture
