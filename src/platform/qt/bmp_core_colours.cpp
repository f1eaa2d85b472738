// OS/2 bitmaps (12-byte core header) of 1, 4 or 8 bits a pixel, whose colour table may hold
// fewer entries than the pixels could index: the table ends where the pixels begin, and
// indices past it are black.
#include <QImage>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/common/byte_order.h"
#include "platform/qt/bmp_bytes.h"
#include "platform/qt/bmp_pixels.h"

namespace platform::picture {
namespace {

constexpr uint32_t kCoreHeaderSize = 12;
constexpr size_t kTableAt = 14 + kCoreHeaderSize;
constexpr size_t kEntryBytes = 3;  // blue, green, red
constexpr QRgb kBlack = 0xFF000000;

bool IndexedBits(uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8;
}

// The entries that lie between the header and the pixels, at most one per index.
std::vector<QRgb> CoreColours(const BmpBytes& file, uint32_t offset, uint32_t bits) {
    size_t count = std::min<size_t>((offset - kTableAt) / kEntryBytes, size_t{1} << bits);
    std::vector<QRgb> colours;
    colours.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* entry = file.At(kTableAt + kEntryBytes * i);
        colours.push_back(qRgb(entry[2], entry[1], entry[0]));
    }
    return colours;
}

// The index of pixel x of a row, its bits taken from the high end of each byte first.
unsigned IndexAt(const unsigned char* row, long long x, uint32_t bits) {
    long long bit = x * bits;
    unsigned byte = row[bit / 8];
    unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
    return (byte >> shift) & ((1u << bits) - 1);
}

}  // namespace

bool IsCoreColourTableBmp(const unsigned char* head, size_t n) {
    return n >= kTableAt && head[0] == 'B' && head[1] == 'M' &&
           LittleEndian(head + 14, 4) == kCoreHeaderSize && IndexedBits(LittleEndian(head + 24, 2));
}

bool DecodeCoreColourTableBmp(int fd, off_t size, long long maxBytes, QImage& out) {
    BmpBytes file;
    if (!ReadBmpBytes(fd, size, file) || !file.Has(0, kTableAt)) return false;
    uint32_t offset = file.Le(10, 4);
    long long width = file.Le(18, 2);
    long long height = file.Le(20, 2);
    uint32_t bits = file.Le(24, 2);
    long long rowBytes = BmpRowBytes(width, bits);
    if (!IndexedBits(bits) || width == 0 || height == 0 || width > maxBytes / 4 / height ||
        offset < kTableAt || !file.Has(offset, rowBytes * height))
        return false;
    std::vector<QRgb> colours = CoreColours(file, offset, bits);
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull()) return false;
    for (long long y = 0; y < height; ++y) {
        // Stored from the bottom row up.
        const unsigned char* from =
            file.At(offset + static_cast<size_t>((height - 1 - y) * rowBytes));
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (long long x = 0; x < width; ++x) {
            unsigned index = IndexAt(from, x, bits);
            to[x] = index < colours.size() ? colours[index] : kBlack;
        }
    }
    out = std::move(image);
    return true;
}

}  // namespace platform::picture
