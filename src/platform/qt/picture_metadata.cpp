#include "platform/qt/picture_metadata.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

// exiv2 0.27 hands its objects over in std::auto_ptr, which C++20 marks deprecated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/bmffimage.hpp>
#include <exiv2/exiv2.hpp>
#include <exiv2/jpgimage.hpp>
#include <exiv2/pngimage.hpp>
#include <exiv2/tiffimage.hpp>
#include <exiv2/webpimage.hpp>

namespace platform::picture {
namespace {

// A hostile file could lead the parser round in circles; past these it gives up, as at a
// read error. Real files stay far below them.
constexpr long long kMaxOperations = 16LL * 1000 * 1000;
constexpr long long kExtraReadBytes = 64LL * 1024 * 1024;

// The file as exiv2 reads it: read-only, by positioned reads through a small buffer, so the
// bytes are never held whole unless a parser asks for the whole file (TIFF does).
class FdIo : public Exiv2::BasicIo {
public:
    FdIo(int fd, long long size) : fd_(fd), size_(size), readBudget_(size * 2 + kExtraReadBytes) {}

    int open() override {
        pos_ = 0;
        eof_ = false;
        return 0;
    }
    int close() override {
        munmap();
        return 0;
    }
    long write(const Exiv2::byte*, long) override { return 0; }
    long write(Exiv2::BasicIo&) override { return 0; }
    int putb(Exiv2::byte) override { return EOF; }
    void transfer(Exiv2::BasicIo&) override {
        throw Exiv2::Error(Exiv2::kerFunctionNotSupported, "FdIo::transfer");
    }

    Exiv2::DataBuf read(long rcount) override {
        long n = static_cast<long>(std::clamp<long long>(rcount, 0, size_ - pos_));
        Exiv2::DataBuf buf(n);
        long got = read(buf.pData_, n);
        if (got < 0) throw Exiv2::Error(Exiv2::kerInputDataReadFailed);
        buf.size_ = got;
        return buf;
    }

    long read(Exiv2::byte* buf, long rcount) override {
        Count(rcount > 0 ? rcount : 0);
        if (rcount <= 0) return 0;
        long long want = std::min<long long>(rcount, size_ - pos_);
        long long got = 0;
        while (got < want) {
            long long piece = Fetch(pos_ + got, buf + got, want - got);
            if (piece <= 0) break;
            got += piece;
        }
        pos_ += got;
        if (got < rcount) eof_ = true;
        return static_cast<long>(got);
    }

    int getb() override {
        Exiv2::byte b = 0;
        return read(&b, 1) == 1 ? b : EOF;
    }

    int seek(long offset, Position pos) override {
        Count(0);
        long long base = pos == beg ? 0 : pos == cur ? pos_ : size_;
        if (offset > LLONG_MAX - base) return 1;
        long long to = base + offset;
        if (to < 0) return 1;
        if (to > size_) {
            eof_ = true;
            return 1;
        }
        pos_ = to;
        eof_ = false;
        return 0;
    }

    Exiv2::byte* mmap(bool writeable) override {
        if (writeable) throw Exiv2::Error(Exiv2::kerFunctionNotSupported, "FdIo::mmap");
        if (whole_.empty() && size_ > 0) {
            Count(size_);
            std::vector<Exiv2::byte> bytes(static_cast<size_t>(size_));
            for (long long at = 0; at < size_;) {
                long long piece = Pread(bytes.data() + at, size_ - at, at);
                if (piece <= 0) throw Exiv2::Error(Exiv2::kerInputDataReadFailed);
                at += piece;
            }
            whole_ = std::move(bytes);
        }
        return whole_.data();
    }
    int munmap() override {
        std::vector<Exiv2::byte>().swap(whole_);
        return 0;
    }

    long tell() const override { return static_cast<long>(pos_); }
    size_t size() const override { return static_cast<size_t>(size_); }
    bool isopen() const override { return true; }
    int error() const override { return 0; }
    bool eof() const override { return eof_; }
    std::string path() const override { return "picture"; }

private:
    // Charges one call and its bytes; over the budget the parser is stopped.
    void Count(long long bytes) {
        if (++operations_ > kMaxOperations || (readBytes_ += bytes) > readBudget_)
            throw Exiv2::Error(Exiv2::kerInputDataReadFailed);
    }

    long long Pread(Exiv2::byte* into, long long n, long long at) const {
        for (;;) {
            ssize_t got = ::pread(fd_, into, static_cast<size_t>(n), static_cast<off_t>(at));
            if (got >= 0 || errno != EINTR) return got;
        }
    }

    // Copies up to n bytes at `at` into `into`: small reads come from the buffer, which is
    // refilled at `at` when it does not hold them, so byte-by-byte scans stay cheap.
    long long Fetch(long long at, Exiv2::byte* into, long long n) {
        if (n >= static_cast<long long>(sizeof buffer_)) return Pread(into, n, at);
        if (at < bufferAt_ || at >= bufferAt_ + filled_) {
            long long got = Pread(buffer_, sizeof buffer_, at);
            if (got <= 0) return got;
            bufferAt_ = at;
            filled_ = got;
        }
        long long piece = std::min(n, bufferAt_ + filled_ - at);
        std::memcpy(into, buffer_ + (at - bufferAt_), static_cast<size_t>(piece));
        return piece;
    }

    int fd_;
    long long size_;
    long long pos_ = 0;
    bool eof_ = false;
    long long operations_ = 0;
    long long readBytes_ = 0;
    long long readBudget_;
    std::vector<Exiv2::byte> whole_;
    Exiv2::byte buffer_[16384];
    long long bufferAt_ = 0;
    long long filled_ = 0;
};

void LockXmp(void* data, bool lock) {
    auto* mutex = static_cast<std::recursive_mutex*>(data);
    if (lock) {
        mutex->lock();
    } else {
        mutex->unlock();
    }
}

// Once per process, before any read: the XMP toolkit is set up for threads (the prefetch
// worker reads beside the show), exiv2's warnings about broken files stay off standard error,
// and HEIF and AVIF files are let in.
void SetUpExiv2() {
    static std::once_flag once;
    static std::recursive_mutex xmpLock;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(LockXmp, &xmpLock);
        Exiv2::enableBMFF(true);
    });
}

// The first of the keys whose value is a real date.
bool FirstDate(const Exiv2::ExifData& exif, Metadata& out) {
    for (const char* key :
         {"Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized", "Exif.Image.DateTime"}) {
        auto it = exif.findKey(Exiv2::ExifKey(key));
        if (it != exif.end() && ParseExifDate(it->toString(), out.year, out.month, out.day))
            return true;
    }
    out.year = out.month = out.day = 0;
    return false;
}

int OrientationOf(const Exiv2::ExifData& exif) {
    auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (it == exif.end() || it->count() == 0) return 0;
    long value = it->toLong();
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 0;
}

// Only the kinds of picture that carry EXIF reach exiv2's parsers: a file the show took for a
// BMP or GIF is never handed to the parser of some other format that happens to match it.
bool ReadableKind(int type) {
    namespace kind = Exiv2::ImageType;
    return type == kind::jpeg || type == kind::tiff || type == kind::png || type == kind::webp ||
           type == kind::bmff;
}

}  // namespace

Metadata ReadMetadata(int fd, long long size) {
    Metadata out;
    if (fd < 0 || size <= 0) return out;
    try {
        SetUpExiv2();
        Exiv2::BasicIo::AutoPtr io(new FdIo(fd, size));
        if (!ReadableKind(Exiv2::ImageFactory::getType(*io))) return out;
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(io);
        if (image.get() == nullptr) return out;
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        FirstDate(exif, out);
        out.orientation = OrientationOf(exif);
    } catch (...) {
        // Broken or hostile metadata of any kind: the picture simply tells nothing.
        return Metadata{};
    }
    return out;
}

}  // namespace platform::picture

#pragma GCC diagnostic pop
