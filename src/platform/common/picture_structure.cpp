/*
 * Judges whether a PNG, TIFF or WebP file is whole from its structure alone, using positioned
 * reads through FileBytes and the given file size. PngWhole walks the chunk chain up to IEND.
 * TiffWhole reads the byte order and the first directory, picks out the two entries that hold
 * piece offsets and piece sizes, and then has PiecesFit check every piece. Any short read or any
 * offset past the size makes the answer false.
 */
#include "platform/common/picture_structure.h"

#include <cstdint>
#include <cstring>

#include "platform/common/byte_order.h"

namespace platform::picture {

bool PngWhole(const FileBytes& file, long long size) {
    // Starts after the 8-byte signature. Each chunk takes 12 bytes beyond its data: a 13-byte
    // chunk at 8 ends at 33.
    for (long long at = 8; at + 12 <= size;) {
        unsigned char chunk[8];
        if (file.ReadAt(chunk, sizeof chunk, at) != static_cast<long long>(sizeof chunk))
            return false;
        // The long long holds 12 plus a 32-bit length without overflow.
        long long end = at + 12 + static_cast<long long>(BigEndian(chunk, 4));
        if (end > size) return false;
        // The fit test comes first, so an IEND that is itself cut short fails.
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) return true;
        at = end;
    }
    return false;
}

namespace {

// The open TIFF: positioned reads of numbers in the file's byte order.
struct Tiff {
    const FileBytes& file;
    long long size;
    bool bigEndian;
    bool Number(long long at, int bytes, uint32_t& out) const {
        unsigned char buffer[4];
        if (at < 0 || at + bytes > size ||
            file.ReadAt(buffer, static_cast<size_t>(bytes), at) != bytes)
            return false;
        out = bigEndian ? BigEndian(buffer, bytes) : LittleEndian(buffer, bytes);
        return true;
    }
};

// One directory entry: its type's size, its count and where its values lie.
struct Entry {
    int valueBytes = 0;
    uint32_t count = 0;
    long long values = 0;
};

bool ReadEntry(const Tiff& tiff, long long at, Entry& entry) {
    uint32_t type = 0;
    if (!tiff.Number(at + 2, 2, type) || !tiff.Number(at + 4, 4, entry.count)) return false;
    // Only these two value types are accepted; any other makes the whole file fail.
    entry.valueBytes = type == 3 ? 2 : type == 4 ? 4 : 0;
    if (entry.valueBytes == 0) return false;
    uint32_t offset = 0;
    // Values that fit in 4 bytes sit inline at +8: one 4-byte value does, two go through the
    // offset. The 64-bit product cannot overflow.
    if (static_cast<uint64_t>(entry.count) * static_cast<uint64_t>(entry.valueBytes) <= 4) {
        entry.values = at + 8;
    } else if (tiff.Number(at + 8, 4, offset)) {
        entry.values = offset;
    } else {
        return false;
    }
    return entry.values + static_cast<long long>(entry.count) * entry.valueBytes <= tiff.size;
}

// Every piece (strip or tile) at offsets[i] of counts[i] bytes ends within the file.
bool PiecesFit(const Tiff& tiff, const Entry& offsets, const Entry& counts) {
    // A count of 0 is the default Entry, meaning no matching tag was read.
    if (offsets.count != counts.count || offsets.count == 0) return false;
    for (uint32_t i = 0; i < offsets.count; ++i) {
        uint32_t offset = 0;
        uint32_t count = 0;
        if (!tiff.Number(offsets.values + static_cast<long long>(i) * offsets.valueBytes,
                         offsets.valueBytes, offset) ||
            !tiff.Number(counts.values + static_cast<long long>(i) * counts.valueBytes,
                         counts.valueBytes, count) ||
            static_cast<long long>(offset) + count > tiff.size)
            return false;
    }
    return true;
}

}  // namespace

bool TiffWhole(const FileBytes& file, long long size) {
    unsigned char order[2];
    if (size < 8 || file.ReadAt(order, 2, 0) != 2) return false;
    Tiff tiff{file, size, order[0] == 'M'};
    uint32_t magic = 0;
    uint32_t directory = 0;
    if (!tiff.Number(2, 2, magic)) return false;
    // 43 marks BigTIFF, which is left to libtiff.
    if (magic == 43) return true;
    uint32_t entries = 0;
    // The directory is a 2-byte count, 12 bytes per entry and a 4-byte next offset: 10 entries at
    // 8 need size ≥ 134.
    if (!tiff.Number(4, 4, directory) || !tiff.Number(directory, 2, entries) ||
        static_cast<long long>(directory) + 2 + 12 * static_cast<long long>(entries) + 4 > size)
        return false;
    Entry offsets;
    Entry counts;
    for (uint32_t i = 0; i < entries; ++i) {
        long long at = static_cast<long long>(directory) + 2 + 12 * static_cast<long long>(i);
        uint32_t tag = 0;
        if (!tiff.Number(at, 2, tag)) return false;
        // If both tags of a pair appear, the later one replaces the entry.
        if ((tag == 273 || tag == 324) && !ReadEntry(tiff, at, offsets)) return false;
        if ((tag == 279 || tag == 325) && !ReadEntry(tiff, at, counts)) return false;
    }
    return PiecesFit(tiff, offsets, counts);
}

bool WebpWhole(const unsigned char* bytes, size_t size) {
    // The RIFF size counts the bytes after the first 8, so a size field of 100 needs at least 108
    // bytes.
    return size >= 12 && static_cast<size_t>(LittleEndian(bytes + 4, 4)) + 8 <= size;
}

}  // namespace platform::picture
