// Bitmaps whose pixels pack their channels in bit fields (16 bits a pixel, or 32 with channels
// of other than 8 bits): each channel spread over the full 0-255 range, so that the largest
// value of a 5- or 6-bit channel is 255, not 248 or 252.
#include <QImage>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "platform/common/byte_order.h"
#include "platform/qt/bmp_bytes.h"
#include "platform/qt/bmp_pixels.h"

namespace platform::picture {
namespace {

constexpr uint32_t kPlain = 0;
constexpr uint32_t kBitFields = 3;
constexpr size_t kMasksAt = 54;  // right after a 40-byte header, or inside a larger one
constexpr size_t kAlphaMaskAt = 66;
constexpr uint32_t kInfoHeaderWithAlpha = 56;

// One channel of a pixel: the run of bits it takes, and its 8-bit level for each value when it
// has at most 8 bits.
struct Channel {
    int shift = 0;
    int bits = 0;
    std::array<uint8_t, 256> levels{};
};

// The value's bits repeated downwards: v << (8 - n) | v >> (2n - 8) | ..., so 0 stays 0 and the
// largest value becomes 255.
uint8_t Replicated(uint32_t value, int bits) {
    uint32_t level = 0;
    for (int shift = 8 - bits; shift > -bits; shift -= bits)
        level |= shift >= 0 ? value << shift : value >> -shift;
    return static_cast<uint8_t>(level & 0xFF);
}

// The channel of a mask: its lowest run of set bits (a mask of none gives 0 everywhere).
Channel ChannelOf(uint32_t mask) {
    Channel channel;
    if (mask == 0) return channel;
    while (((mask >> channel.shift) & 1) == 0) ++channel.shift;
    while (channel.shift + channel.bits < 32 && ((mask >> (channel.shift + channel.bits)) & 1) != 0)
        ++channel.bits;
    if (channel.bits <= 8) {
        for (uint32_t v = 0; v < (1u << channel.bits); ++v)
            channel.levels[v] = Replicated(v, channel.bits);
    }
    return channel;
}

uint8_t Level(uint32_t pixel, const Channel& channel) {
    if (channel.bits == 0) return 0;
    uint32_t value = pixel >> channel.shift;
    if (channel.bits > 8) return static_cast<uint8_t>((value >> (channel.bits - 8)) & 0xFF);
    return channel.levels[value & ((1u << channel.bits) - 1)];
}

struct Masks {
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
    uint32_t alpha = 0;
};

// The masks the header gives; 16-bit pixels without them are 5-5-5.
Masks MasksOf(const unsigned char* head, size_t n, uint32_t headerSize, uint32_t compression) {
    Masks masks;
    if (compression == kBitFields && n >= kMasksAt + 12) {
        masks.red = LittleEndian(head + kMasksAt, 4);
        masks.green = LittleEndian(head + kMasksAt + 4, 4);
        masks.blue = LittleEndian(head + kMasksAt + 8, 4);
        if (headerSize >= kInfoHeaderWithAlpha && n >= kAlphaMaskAt + 4)
            masks.alpha = LittleEndian(head + kAlphaMaskAt, 4);
    }
    if ((masks.red | masks.green | masks.blue) == 0) masks = Masks{0x7C00, 0x03E0, 0x001F, 0};
    return masks;
}

bool AllEightBits(const Masks& masks) {
    for (uint32_t mask : {masks.red, masks.green, masks.blue}) {
        if (ChannelOf(mask).bits != 8) return false;
    }
    return true;
}

}  // namespace

bool IsBitFieldBmp(const unsigned char* head, size_t n) {
    if (n < 34 || head[0] != 'B' || head[1] != 'M') return false;
    uint32_t headerSize = LittleEndian(head + 14, 4);
    uint32_t bits = LittleEndian(head + 28, 2);
    uint32_t compression = LittleEndian(head + 30, 4);
    if (headerSize < 40) return false;
    if (bits == 16) return compression == kPlain || compression == kBitFields;
    // 32-bit pixels of 8-bit channels lose nothing in Qt's reader, which is left to them.
    return bits == 32 && compression == kBitFields && n >= kMasksAt + 12 &&
           !AllEightBits(MasksOf(head, n, headerSize, compression));
}

bool DecodeBitFieldBmp(int fd, off_t size, long long maxBytes, QImage& out) {
    BmpBytes file;
    if (!ReadBmpBytes(fd, size, file) || !file.Has(0, kMasksAt)) return false;
    uint32_t offset = file.Le(10, 4);
    uint32_t headerSize = file.Le(14, 4);
    long long width = static_cast<int32_t>(file.Le(18, 4));
    long long height = static_cast<int32_t>(file.Le(22, 4));
    uint32_t bits = file.Le(28, 2);
    uint32_t compression = file.Le(30, 4);
    long long rows = std::llabs(height);
    if ((bits != 16 && bits != 32) || width <= 0 || rows == 0 || width > maxBytes / 4 / rows)
        return false;
    long long rowBytes = BmpRowBytes(width, bits);
    if (!file.Has(offset, rowBytes * rows)) return false;  // rows cut short
    size_t headBytes = std::min(file.bytes.size(), kAlphaMaskAt + 4);
    Masks masks = MasksOf(file.At(0), headBytes, headerSize, compression);
    Channel red = ChannelOf(masks.red);
    Channel green = ChannelOf(masks.green);
    Channel blue = ChannelOf(masks.blue);
    Channel alpha = ChannelOf(masks.alpha);
    QImage image(static_cast<int>(width), static_cast<int>(rows),
                 masks.alpha != 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) return false;
    int pixelBytes = static_cast<int>(bits / 8);
    for (long long y = 0; y < rows; ++y) {
        // Stored from the bottom row up, unless the height is negative.
        long long stored = height > 0 ? rows - 1 - y : y;
        const unsigned char* from = file.At(offset + static_cast<size_t>(stored * rowBytes));
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (long long x = 0; x < width; ++x) {
            uint32_t pixel = LittleEndian(from + x * pixelBytes, pixelBytes);
            to[x] = qRgba(Level(pixel, red), Level(pixel, green), Level(pixel, blue),
                          masks.alpha != 0 ? Level(pixel, alpha) : 255);
        }
    }
    out = std::move(image);
    return true;
}

}  // namespace platform::picture
