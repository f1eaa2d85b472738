/*
 * Loads a whole bitmap file from a descriptor into memory and reads little-endian numbers from it.
 */
#include "platform/qt/bmp_bytes.h"

#include "platform/common/byte_order.h"
#include "platform/common/file_reader.h"
#include "platform/qt/fd_bytes.h"

namespace platform::picture {

uint32_t BmpBytes::Le(size_t at, int size) const {
    return LittleEndian(At(at), size);
}

bool ReadBmpBytes(int fd, off_t size, BmpBytes& file) {
    // A size of zero or less is refused, and an empty read counts as failure.
    if (size <= 0) return false;
    file.bytes = ReadWholeFile(FdBytes(fd), size);
    return !file.bytes.empty();
}

}  // namespace platform::picture
