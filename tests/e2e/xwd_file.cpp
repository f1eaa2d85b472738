#include "e2e/xwd_file.h"

#include <cstdint>

#include "support/test_support.h"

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
constexpr size_t kColourEntrySize = 12;

uint32_t Word(const std::string& bytes, size_t offset, bool bigEndian) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        const auto byte = static_cast<uint8_t>(bytes[offset + (bigEndian ? i : 3 - i)]);
        value = (value << 8) | byte;
    }
    return value;
}

uint32_t HeaderField(const std::string& bytes, Field field) {
    return Word(bytes, static_cast<size_t>(field) * 4, true);
}

}  // namespace

QImage ReadXwd(const std::string& path) {
    const std::string bytes = vxtest::ReadFile(path);
    if (bytes.size() < kFieldCount * 4 || HeaderField(bytes, kBitsPerPixel) != 32) return {};
    const uint32_t width = HeaderField(bytes, kWidth);
    const uint32_t height = HeaderField(bytes, kHeight);
    const size_t stride = HeaderField(bytes, kBytesPerLine);
    const size_t start =
        HeaderField(bytes, kHeaderSize) + HeaderField(bytes, kColours) * kColourEntrySize;
    if (width == 0 || height == 0 || stride < width * 4 || start + stride * height > bytes.size())
        return {};
    const bool bigEndian = HeaderField(bytes, kByteOrder) == 1;
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    for (uint32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (uint32_t x = 0; x < width; ++x)
            row[x] = 0xFF000000u | (Word(bytes, start + y * stride + x * 4, bigEndian) & 0xFFFFFFu);
    }
    return image;
}

}  // namespace vxe2e
