/*
 * Decodes bitmaps that Qt's reader would leave inexact. Run-length bitmaps (RLE8 and RLE4) are
 * read whole, their colour table is built from the info header, and their codes are played into a
 * black RGB32 image through RunTarget, which keeps the cursor. DecodeOwnBmp reads the file's head
 * once and hands the file to the first decoder whose test accepts it: run-length, then bit-field,
 * then the OS/2 colour-table kind. BlackenMissingColours pads the short colour table of an indexed
 * image that Qt itself decoded.
 */
#include "platform/qt/bmp_pixels.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/byte_order.h"
#include "platform/qt/bmp_bytes.h"

namespace platform::picture {
namespace {

// These are the compression values at byte 30 of the info header. Each must come with its own
// depth (RLE8 with 8 bits, RLE4 with 4), and DecodeRunLengthBmp checks this.
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr QRgb kBlack = 0xFF000000;

// The image being filled from the bottom row up, as the runs give it; pixels outside the
// image are dropped.
struct RunTarget {
    QImage& image;
    const std::vector<QRgb>& colours;
    long long x = 0;
    long long y = 0;  // rows from the bottom
    // Colours the pixel at the cursor and then moves right even when the pixel falls outside the
    // image, so a run past the right edge drops its remainder. Row y counts from the bottom, so it
    // lands on scan line height - 1 - y.
    void Put(unsigned index) {
        if (x < image.width() && y < image.height()) {
            auto* row =
                reinterpret_cast<QRgb*>(image.scanLine(image.height() - 1 - static_cast<int>(y)));
            row[x] = index < colours.size() ? colours[index] : kBlack;
        }
        ++x;
    }
};

// The colour table after the header: blue, green, red, reserved per entry.
bool ReadColours(const std::vector<unsigned char>& bytes, uint32_t headerSize, uint32_t bits,
                 std::vector<QRgb>& colours) {
    // The colours-used count at byte 46. Zero, or more than the bits can index, means a full
    // table: 16 entries for 4 bits, 256 for 8.
    uint32_t count = LittleEndian(bytes.data() + 46, 4);
    if (count == 0 || count > (1u << bits)) count = 1u << bits;
    size_t at = 14 + static_cast<size_t>(headerSize);
    // The table starts right after the info header, and it fails when it would run past the end of
    // the file.
    if (at + 4 * static_cast<size_t>(count) > bytes.size()) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const auto* entry = bytes.data() + at + 4 * i;
        colours.push_back(qRgb(entry[2], entry[1], entry[0]));
    }
    return true;
}

// Plays the runs from `at` into the target. True at the end-of-bitmap code or once every row
// is filled; false when the data end first.
bool PlayRuns(const std::vector<unsigned char>& bytes, size_t at, uint32_t bits,
              RunTarget& target) {
    const auto* data = bytes.data();
    size_t size = bytes.size();
    // Each step reads a two-byte code. A nonzero first byte repeats the second byte's index that
    // many times. A zero first byte is an escape whose second byte selects end of line (0), end of
    // bitmap (1), delta (2), or an absolute run of that many indices.
    while (target.y < target.image.height()) {
        if (at + 2 > size) return false;
        unsigned count = data[at];
        unsigned value = data[at + 1];
        at += 2;
        if (count > 0) {
            // In RLE4 the value byte holds two indices, high nibble first, and they alternate
            // along the run: count 5 with 0x12 gives 1, 2, 1, 2, 1.
            for (unsigned i = 0; i < count; ++i)
                target.Put(bits == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F));
        } else if (value == 0) {
            // End of line moves to the left edge of the next row up; the rest of this row stays
            // black.
            target.x = 0;
            ++target.y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (at + 2 > size) return false;
            // Delta moves right and up by the next two bytes, and the pixels it skips stay black.
            // Moving up past the top ends the loop.
            target.x += data[at];
            target.y += data[at + 1];
            at += 2;
        } else {
            // An absolute run stores one index per byte in RLE8 and two per byte in RLE4, so 5
            // RLE4 indices take 3 bytes, followed by 1 pad byte.
            size_t length = bits == 8 ? value : (value + 1) / 2;
            if (at + length > size) return false;
            for (unsigned i = 0; i < value; ++i) {
                unsigned byte = data[at + (bits == 8 ? i : i / 2)];
                target.Put(bits == 8 ? byte : (i % 2 == 0 ? byte >> 4 : byte & 0x0F));
            }
            at += length + (length & 1);  // absolute runs are padded to whole words
        }
    }
    // Filling every row without reaching an end-of-bitmap code also counts as complete.
    return true;
}

}  // namespace

bool IsRunLengthBmp(const unsigned char* head, size_t n) {
    // A header of 40 bytes or more carries the compression field, and n >= 34 makes sure its four
    // bytes at 30 were read.
    if (n < 34 || head[0] != 'B' || head[1] != 'M' || LittleEndian(head + 14, 4) < 40) return false;
    uint32_t compression = LittleEndian(head + 30, 4);
    return compression == kRle8 || compression == kRle4;
}

bool DecodeRunLengthBmp(int fd, off_t size, long long maxBytes, QImage& out) {
    BmpBytes file;
    // 54 bytes is the 14-byte file header plus a 40-byte info header, so every fixed field read
    // below lies inside the file.
    if (size < 54 || !ReadBmpBytes(fd, size, file)) return false;
    const std::vector<unsigned char>& bytes = file.bytes;
    const unsigned char* head = bytes.data();
    uint32_t offset = LittleEndian(head + 10, 4);
    uint32_t headerSize = LittleEndian(head + 14, 4);
    // Width and height are signed 32-bit fields. Casting through int32_t keeps a negative value
    // negative, so the checks below reject it.
    long long width = static_cast<int32_t>(LittleEndian(head + 18, 4));
    long long height = static_cast<int32_t>(LittleEndian(head + 22, 4));
    uint32_t bits = LittleEndian(head + 28, 2);
    uint32_t compression = LittleEndian(head + 30, 4);
    // The depth must agree with the compression because PlayRuns splits value bytes by bits.
    bool bitsMatch = (compression == kRle8 && bits == 8) || (compression == kRle4 && bits == 4);
    // Run-length data runs bottom-up only, so a negative height is broken too.
    if (!bitsMatch || width <= 0 || height <= 0 || width > maxBytes / 4 / height ||
        offset >= bytes.size() || headerSize > bytes.size())
        return false;
    std::vector<QRgb> colours;
    if (!ReadColours(bytes, headerSize, bits, colours)) return false;
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull()) return false;
    // Filled black first, so pixels skipped by codes and rows never reached stay black.
    image.fill(kBlack);
    RunTarget target{image, colours};
    if (!PlayRuns(bytes, offset, bits, target)) return false;
    out = std::move(image);
    return true;
}

bool IsOwnBmp(const unsigned char* head, size_t n) {
    return IsRunLengthBmp(head, n) || IsBitFieldBmp(head, n) || IsCoreColourTableBmp(head, n);
}

bool DecodeOwnBmp(int fd, off_t size, long long maxBytes, QImage& out) {
    // Zeroed so that a short read leaves zeros. Only the n bytes actually read are passed to the
    // tests.
    std::array<unsigned char, kOwnBmpHeadBytes> head{};
    ssize_t n = ::pread(fd, head.data(), head.size(), 0);
    if (n <= 0) return false;
    auto count = static_cast<size_t>(n);
    // The tests run in a fixed order; the first kind that matches decides the decoder, and a file
    // of no kind gives false.
    if (IsRunLengthBmp(head.data(), count)) return DecodeRunLengthBmp(fd, size, maxBytes, out);
    if (IsBitFieldBmp(head.data(), count)) return DecodeBitFieldBmp(fd, size, maxBytes, out);
    if (IsCoreColourTableBmp(head.data(), count))
        return DecodeCoreColourTableBmp(fd, size, maxBytes, out);
    return false;
}

// A table shorter than the format can index gets black entries appended: 256 for Indexed8, 2 for
// the mono formats. Other formats leave full at 0, so the image is returned unchanged.
void BlackenMissingColours(QImage& image) {
    int full = 0;
    if (image.format() == QImage::Format_Indexed8) full = 256;
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) full = 2;
    if (image.colorCount() >= full) return;
    QList<QRgb> table = image.colorTable();
    while (table.size() < full) table.push_back(kBlack);
    image.setColorTable(table);
}

}  // namespace platform::picture
