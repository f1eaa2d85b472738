#include "platform/qt/bmp_bytes.h"

#include "platform/qt/byte_order.h"
#include "platform/qt/file_reader.h"

namespace platform::picture {

uint32_t BmpBytes::Le(size_t at, int size) const {
    return LittleEndian(At(at), size);
}

bool ReadBmpBytes(int fd, off_t size, BmpBytes& file) {
    if (size <= 0) return false;
    file.bytes = ReadWholeFile(fd, size);
    return !file.bytes.empty();
}

}  // namespace platform::picture
