#include "platform/common/jpeg_structure.h"

#include "platform/common/file_reader.h"

namespace platform::picture {
namespace {

constexpr unsigned char kSoi = 0xD8;
constexpr unsigned char kEoi = 0xD9;
constexpr unsigned char kSos = 0xDA;

// Markers that stand alone, without a length: restarts and TEM.
bool Standalone(unsigned char marker) {
    return (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01;
}

// The code of the marker whose 0xFF was just read (fill bytes of 0xFF passed over).
bool MarkerCode(FileReader& reader, unsigned char& code) {
    do {
        if (!reader.Byte(code)) return false;
    } while (code == 0xFF);
    return true;
}

// The code of the next marker between segments. Stray bytes before it are passed over, as the
// decoder passes over them (with a warning) too.
bool NextMarker(FileReader& reader, unsigned char& code) {
    unsigned char byte = 0;
    do {
        if (!reader.Byte(byte)) return false;
    } while (byte != 0xFF);
    return MarkerCode(reader, code);
}

// Passes over entropy-coded data up to the next marker and reads that marker's code. Inside
// the data a 0xFF is followed by a stuffed 0x00 or by a restart marker.
bool SkipScanData(FileReader& reader, unsigned char& code) {
    for (;;) {
        if (!reader.SkipPast(0xFF)) return false;
        if (!MarkerCode(reader, code)) return false;
        if (code != 0x00 && !(code >= 0xD0 && code <= 0xD7)) return true;
    }
}

}  // namespace

bool JpegWhole(const FileBytes& file, long long size) {
    FileReader reader(file, size);
    unsigned char byte = 0;
    unsigned char code = 0;
    if (!reader.Byte(byte) || byte != 0xFF || !reader.Byte(code) || code != kSoi) return false;
    bool scanned = false;
    if (!NextMarker(reader, code)) return false;
    for (;;) {
        if (code == kEoi) return scanned;
        if (!Standalone(code)) {
            unsigned char high = 0;
            unsigned char low = 0;
            if (!reader.Byte(high) || !reader.Byte(low)) return false;
            int length = (high << 8) | low;
            if (length < 2 || !reader.Skip(length - 2)) return false;
        }
        if (code == kSos) {
            scanned = true;
            if (!SkipScanData(reader, code)) return false;
            continue;
        }
        if (!NextMarker(reader, code)) return false;
    }
}

}  // namespace platform::picture
