#include "platform/sound_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/byte_order.h"

namespace platform::mci {
namespace {

// The open file with its size, read at given places.
struct SoundFile {
    int fd;
    off_t size;
    bool Read(off_t at, unsigned char* out, size_t n) const {
        if (at < 0 || at + static_cast<off_t>(n) > size) return false;
        return ::pread(fd, out, n, at) == static_cast<ssize_t>(n);
    }
};

// Walks the RIFF chunks from `at` to the end of the file. The format chunk must give channels,
// a rate and a block alignment (each divides somewhere in the decoder); the data chunk must
// lie within the file.
bool WavSound(const SoundFile& file) {
    bool format = false;
    bool data = false;
    for (off_t at = 12; at + 8 <= file.size;) {
        unsigned char chunk[8];
        if (!file.Read(at, chunk, sizeof chunk)) return false;
        off_t length = LittleEndian(chunk + 4, 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[14];
            if (length < 14 || !file.Read(at + 8, fmt, sizeof fmt)) return false;
            if (LittleEndian(fmt + 2, 2) == 0 || LittleEndian(fmt + 4, 4) == 0 ||
                LittleEndian(fmt + 12, 2) == 0)
                return false;
            format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (at + 8 + length > file.size) return false;
            data = true;
        }
        at += 8 + length + (length & 1);
    }
    return format && data;
}

// A Standard MIDI File at `at`: its header's division is not 0 and every track chunk ends
// within the file (the sequencer would read past the end otherwise).
bool SmfSound(const SoundFile& file, off_t at) {
    unsigned char header[14];
    if (!file.Read(at, header, sizeof header) || std::memcmp(header, "MThd", 4) != 0) return false;
    off_t headerLength = BigEndian(header + 4, 4);
    if (headerLength < 6 || BigEndian(header + 12, 2) == 0) return false;
    int tracks = static_cast<int>(BigEndian(header + 10, 2));
    at += 8 + headerLength;
    for (int i = 0; i < tracks; ++i) {
        unsigned char chunk[8];
        if (!file.Read(at, chunk, sizeof chunk)) return false;
        off_t length = BigEndian(chunk + 4, 4);
        if (at + 8 + length > file.size) return false;
        at += 8 + length;
    }
    return true;
}

// A RIFF RMID holds the Standard MIDI File in its "data" chunk.
bool RmidSound(const SoundFile& file) {
    for (off_t at = 12; at + 8 <= file.size;) {
        unsigned char chunk[8];
        if (!file.Read(at, chunk, sizeof chunk)) return false;
        off_t length = LittleEndian(chunk + 4, 4);
        if (std::memcmp(chunk, "data", 4) == 0) return SmfSound(file, at + 8);
        at += 8 + length + (length & 1);
    }
    return false;
}

// An ID3v2 tag's size (syncsafe, 7 bits a byte) plus its header, and its footer when flagged,
// must end within the file; a file of bare frames has nothing to check here.
bool Mp3Sound(const SoundFile& file) {
    unsigned char tag[10];
    if (!file.Read(0, tag, sizeof tag)) return false;
    if (std::memcmp(tag, "ID3", 3) != 0) return true;
    off_t length = 0;
    for (int i = 6; i < 10; ++i) {
        if ((tag[i] & 0x80) != 0) return false;
        length = (length << 7) | tag[i];
    }
    off_t end = 10 + length + ((tag[5] & 0x10) != 0 ? 10 : 0);
    return end <= file.size;
}

}  // namespace

SoundKind DetectSoundKind(const unsigned char* head, size_t n) {
    if (n >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        return SoundKind::kWav;
    if (n >= 4 && std::memcmp(head, "MThd", 4) == 0) return SoundKind::kMidi;
    if (n >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "RMID", 4) == 0)
        return SoundKind::kMidi;
    if (n >= 3 && std::memcmp(head, "ID3", 3) == 0) return SoundKind::kMp3;
    if (n >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0 && (head[1] & 0x06) != 0)
        return SoundKind::kMp3;
    return SoundKind::kNone;
}

bool SoundFileSound(int fd, SoundKind kind) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return false;
    SoundFile file{fd, st.st_size};
    unsigned char head[4] = {};
    switch (kind) {
        case SoundKind::kWav:
            return WavSound(file);
        case SoundKind::kMidi:
            if (!file.Read(0, head, sizeof head)) return false;
            return std::memcmp(head, "MThd", 4) == 0 ? SmfSound(file, 0) : RmidSound(file);
        case SoundKind::kMp3:
            return Mp3Sound(file);
        case SoundKind::kNone:
            break;
    }
    return false;
}

}  // namespace platform::mci
