#include "platform/qt/sound_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/common/byte_order.h"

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

// The end of an ID3v2 tag at the start of the file: its size (syncsafe, 7 bits a byte) plus its
// header, and its footer when flagged; 0 when the file has no tag, -1 when the tag is malformed.
off_t Id3End(const SoundFile& file) {
    unsigned char tag[10];
    if (!file.Read(0, tag, sizeof tag) || std::memcmp(tag, "ID3", 3) != 0) return 0;
    off_t length = 0;
    for (int i = 6; i < 10; ++i) {
        if ((tag[i] & 0x80) != 0) return -1;
        length = (length << 7) | tag[i];
    }
    return 10 + length + ((tag[5] & 0x10) != 0 ? 10 : 0);
}

// An MP3's ID3v2 tag must end within the file; a file of bare frames has nothing to check here.
bool Mp3Sound(const SoundFile& file) {
    off_t end = Id3End(file);
    return end >= 0 && end <= file.size;
}

// The first packet of an Ogg stream: the first page's header must be a stream's first page,
// and the packet must end on that page, which must end within the file. Empty when it is not so.
std::vector<unsigned char> FirstOggPacket(const SoundFile& file) {
    unsigned char header[27];
    if (!file.Read(0, header, sizeof header) || std::memcmp(header, "OggS", 4) != 0 ||
        header[4] != 0 || (header[5] & 0x02) == 0)
        return {};
    unsigned char lacing[255];
    const int segments = header[26];
    if (!file.Read(27, lacing, static_cast<size_t>(segments))) return {};
    size_t length = 0;
    int i = 0;
    for (; i < segments; ++i) {
        length += lacing[i];
        if (lacing[i] < 255) break;
    }
    if (i == segments) return {};  // the packet goes on past the first page
    std::vector<unsigned char> packet(length);
    if (!file.Read(27 + segments, packet.data(), length)) return {};
    return packet;
}

// Vorbis: a 30-byte identification header with channels, a rate and its framing bit.
bool VorbisIdentification(const std::vector<unsigned char>& p) {
    return p.size() >= 30 && std::memcmp(p.data(), "\x01vorbis", 7) == 0 &&
           LittleEndian(&p[7], 4) == 0 && p[11] != 0 && LittleEndian(&p[12], 4) != 0 &&
           (p[29] & 1) != 0;
}

// Opus: "OpusHead" of at least 19 bytes, a version the decoder reads, and channels.
bool OpusIdentification(const std::vector<unsigned char>& p) {
    return p.size() >= 19 && std::memcmp(p.data(), "OpusHead", 8) == 0 && (p[8] & 0xF0) == 0 &&
           p[9] != 0;
}

// FLAC: "fLaC" (after an ID3v2 tag, which libFLAC skips), then STREAMINFO with a sample rate,
// then metadata blocks up to the one marked last, each within the file.
bool FlacSound(const SoundFile& file) {
    off_t at = Id3End(file);
    unsigned char mark[4];
    if (at < 0 || !file.Read(at, mark, sizeof mark) || std::memcmp(mark, "fLaC", 4) != 0)
        return false;
    at += 4;
    for (bool first = true;; first = false) {
        unsigned char block[4];
        if (!file.Read(at, block, sizeof block)) return false;
        const int type = block[0] & 0x7F;
        const off_t length = BigEndian(block + 1, 3);
        if (at + 4 + length > file.size) return false;
        if (first) {
            unsigned char info[34];
            if (type != 0 || length != 34 || !file.Read(at + 4, info, sizeof info)) return false;
            if ((BigEndian(info + 10, 3) >> 4) == 0) return false;  // the sample rate
        }
        at += 4 + length;
        if ((block[0] & 0x80) != 0) return true;
    }
}

// The kind of an Ogg stream, told from its first packet.
SoundKind OggKind(const SoundFile& file) {
    std::vector<unsigned char> packet = FirstOggPacket(file);
    if (packet.size() >= 7 && std::memcmp(packet.data(), "\x01vorbis", 7) == 0)
        return SoundKind::kOggVorbis;
    if (packet.size() >= 8 && std::memcmp(packet.data(), "OpusHead", 8) == 0)
        return SoundKind::kOpus;
    return SoundKind::kNone;
}

// The kind of a file that starts with an ID3v2 tag: FLAC when "fLaC" follows the tag, else MP3.
SoundKind TaggedKind(const SoundFile& file) {
    off_t end = Id3End(file);
    unsigned char mark[4];
    if (end > 0 && file.Read(end, mark, sizeof mark) && std::memcmp(mark, "fLaC", 4) == 0)
        return SoundKind::kFlac;
    return SoundKind::kMp3;
}

bool OpenSoundFile(int fd, SoundFile& file) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return false;
    file = SoundFile{fd, st.st_size};
    return true;
}

}  // namespace

SoundKind DetectSoundKind(int fd) {
    SoundFile file{};
    if (!OpenSoundFile(fd, file)) return SoundKind::kNone;
    unsigned char head[12] = {};
    const size_t n = static_cast<size_t>(std::min<off_t>(file.size, sizeof head));
    if (!file.Read(0, head, n)) return SoundKind::kNone;
    if (n >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        return SoundKind::kWav;
    if (n >= 4 && std::memcmp(head, "MThd", 4) == 0) return SoundKind::kMidi;
    if (n >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "RMID", 4) == 0)
        return SoundKind::kMidi;
    if (n >= 4 && std::memcmp(head, "OggS", 4) == 0) return OggKind(file);
    if (n >= 4 && std::memcmp(head, "fLaC", 4) == 0) return SoundKind::kFlac;
    if (n >= 3 && std::memcmp(head, "ID3", 3) == 0) return TaggedKind(file);
    if (n >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0 && (head[1] & 0x06) != 0)
        return SoundKind::kMp3;
    return SoundKind::kNone;
}

bool SoundFileSound(int fd, SoundKind kind) {
    SoundFile file{};
    if (!OpenSoundFile(fd, file)) return false;
    unsigned char head[4] = {};
    switch (kind) {
        case SoundKind::kWav:
            return WavSound(file);
        case SoundKind::kMidi:
            if (!file.Read(0, head, sizeof head)) return false;
            return std::memcmp(head, "MThd", 4) == 0 ? SmfSound(file, 0) : RmidSound(file);
        case SoundKind::kMp3:
            return Mp3Sound(file);
        case SoundKind::kOggVorbis:
            return VorbisIdentification(FirstOggPacket(file));
        case SoundKind::kOpus:
            return OpusIdentification(FirstOggPacket(file));
        case SoundKind::kFlac:
            return FlacSound(file);
        case SoundKind::kNone:
            break;
    }
    return false;
}

}  // namespace platform::mci
