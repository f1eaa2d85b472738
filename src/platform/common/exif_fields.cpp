/*
 * Reads the orientation and the date taken from an EXIF TIFF block held in memory. Tiff reads
 * numbers in the block's byte order, checking every offset against the size. Find walks an image
 * file directory for a tag's 12-byte entry, and Text fetches an ASCII value stored in the entry or
 * at an offset. ReadExifFields checks the header, reads the orientation from the first directory
 * and tries the dates in order of preference.
 */
#include "platform/common/exif_fields.h"

#include <cstdint>
#include <string>

#include "platform/common/exif_date.h"

namespace platform::picture {
namespace {

constexpr unsigned kOrientation = 274;
constexpr unsigned kDateTime = 306;
constexpr unsigned kExifPointer = 34665;
constexpr unsigned kDateTimeOriginal = 36867;
constexpr unsigned kDateTimeDigitized = 36868;

struct Tiff {
    const unsigned char* bytes;
    size_t size;
    bool bigEndian;

    bool Number(size_t at, int count, uint32_t& out) const {
        // Testing at > size first and then comparing with size - at rules out an overflowing at +
        // count.
        if (at > size || static_cast<size_t>(count) > size - at) return false;
        out = 0;
        for (int i = 0; i < count; ++i) {
            const uint32_t byte = bytes[at + static_cast<size_t>(bigEndian ? i : count - 1 - i)];
            out = (out << 8) | byte;
        }
        return true;
    }

    // The entry of the tag in the directory at `directory`: where its value or its offset lies.
    bool Find(size_t directory, unsigned tag, size_t& entry) const {
        uint32_t count = 0;
        if (!Number(directory, 2, count)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            // A directory is a two-byte entry count followed by 12-byte entries, each starting
            // with its two-byte tag.
            const size_t at = directory + 2 + 12 * static_cast<size_t>(i);
            uint32_t found = 0;
            if (!Number(at, 2, found)) return false;
            if (found == tag) {
                entry = at;
                return true;
            }
        }
        return false;
    }

    // The ASCII value of the tag; empty when absent or out of the block.
    std::string Text(size_t directory, unsigned tag) const {
        size_t entry = 0;
        uint32_t type = 0;
        uint32_t count = 0;
        uint32_t offset = 0;
        if (!Find(directory, tag, entry) || !Number(entry + 2, 2, type) || type != 2 ||
            !Number(entry + 4, 4, count) || count > 64)
            return {};
        size_t at = entry + 8;
        // Values of four bytes or fewer sit in the entry itself; longer ones lie at an offset
        // counted from the block's start.
        if (count > 4) {
            if (!Number(entry + 8, 4, offset)) return {};
            at = offset;
        }
        if (at > size || count > size - at) return {};
        return std::string(reinterpret_cast<const char*>(bytes + at), count);
    }
};

}  // namespace

ExifFields ReadExifFields(const unsigned char* bytes, size_t size) {
    ExifFields fields;
    if (bytes == nullptr || size < 8 || (bytes[0] != 'I' && bytes[0] != 'M') ||
        bytes[1] != bytes[0])
        return fields;
    // "MM" marks big-endian numbers and "II" little-endian ones.
    const Tiff tiff{bytes, size, bytes[0] == 'M'};
    uint32_t magic = 0;
    uint32_t first = 0;
    if (!tiff.Number(2, 2, magic) || magic != 42 || !tiff.Number(4, 4, first)) return fields;
    size_t entry = 0;
    uint32_t value = 0;
    // The SHORT value sits in the first two bytes of the entry's value field.
    if (tiff.Find(first, kOrientation, entry) && tiff.Number(entry + 8, 2, value) && value >= 1 &&
        value <= 8)
        fields.orientation = static_cast<int>(value);
    uint32_t exif = 0;
    const bool hasExif = tiff.Find(first, kExifPointer, entry) && tiff.Number(entry + 8, 4, exif);
    const std::string dates[] = {hasExif ? tiff.Text(exif, kDateTimeOriginal) : std::string(),
                                 hasExif ? tiff.Text(exif, kDateTimeDigitized) : std::string(),
                                 tiff.Text(first, kDateTime)};
    // The first text that parses wins; a failed parse writes nothing, so the fields stay 0 when
    // none parses.
    for (const std::string& date : dates)
        if (ParseExifDate(date, fields.year, fields.month, fields.day)) break;
    return fields;
}

}  // namespace platform::picture
