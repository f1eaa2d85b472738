/*
 * Reads one pixel of an XWD screen dump straight from the file: the fixed header is read as 25
 * big-endian words, the pixel's offset is computed past the header and the colour map, and the
 * pixel's four bytes are turned into an opaque QRgb. Only 32-bit files are accepted.
 */
#include "e2e/xwd_file.h"

#include <cstdint>
#include <fstream>

namespace vxe2e {
namespace {

// The header fields used, as 32-bit big-endian words from the start of the file.
enum Field {
    kHeaderSize = 0,
    kWidth = 4,
    kHeight = 5,
    kByteOrder = 7,
    kBitsPerPixel = 11,
    kBytesPerLine = 12,
    kColours = 19,
    kFieldCount = 25,
};
// Each colour map entry after the header is 12 bytes; the pixels start only after all of them.
constexpr std::streamoff kColourEntrySize = 12;

uint32_t Word(const unsigned char* bytes, bool bigEndian) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | bytes[bigEndian ? i : 3 - i];
    return value;
}

}  // namespace

std::optional<QRgb> ReadXwdPixel(const std::string& path, int x, int y) {
    std::ifstream file(path, std::ios::binary);
    unsigned char header[kFieldCount * 4];
    if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    auto field = [&](Field which) { return Word(header + which * 4, true); };
    if (field(kBitsPerPixel) != 32 || x < 0 || y < 0 || static_cast<uint32_t>(x) >= field(kWidth) ||
        static_cast<uint32_t>(y) >= field(kHeight)) {
        return std::nullopt;
    }
    // For example, with 3 colours, 4096 bytes a line and point (10, 2), the offset is the header
    // size + 36 + 8192 + 40.
    const std::streamoff offset = field(kHeaderSize) + field(kColours) * kColourEntrySize +
                                  static_cast<std::streamoff>(y) * field(kBytesPerLine) + x * 4;
    unsigned char pixel[4];
    if (!file.seekg(offset) || !file.read(reinterpret_cast<char*>(pixel), sizeof pixel))
        return std::nullopt;
    // A byte order of 1 means most significant byte first. Only the low 24 bits are kept, and the
    // top byte is forced to 0xFF so the colour is opaque.
    return 0xFF000000u | (Word(pixel, field(kByteOrder) == 1) & 0xFFFFFFu);
}

}  // namespace vxe2e
