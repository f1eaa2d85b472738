#include "platform/picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QPainter>
#include <cerrno>
#include <future>
#include <mutex>

#include "platform/gdi_objects.h"

namespace platform::picture {

struct Picture {
    std::string bytes;
    QByteArray format;
    QSize stored;         // as the file stores it
    bool turned = false;  // the orientation tag turns it by 90 degrees
    QImage decoded;
    QSize decodedFor;  // the size asked of Decode for `decoded`
};

namespace {

bool IsJpeg(const Picture* picture) {
    return picture->format == "jpeg" || picture->format == "jpg";
}

// A JPEG ends its last scan with an end-of-image marker; one cut off in the middle of its
// data would otherwise be shown with a grey lower part. So the last end-of-image marker must
// follow every start-of-scan marker (an embedded thumbnail ends early with one of its own).
// Markers never occur inside scan data, where a 0xFF byte is followed by 0x00 or a restart
// marker. A complete file has the marker at its end, so the search is short.
bool JpegComplete(const std::string& bytes) {
    auto marker = [&](size_t at, unsigned char code) {
        return static_cast<unsigned char>(bytes[at]) == 0xFF &&
               static_cast<unsigned char>(bytes[at + 1]) == code;
    };
    size_t end = std::string::npos;
    for (size_t i = bytes.size(); i-- > 1;) {
        if (marker(i - 1, 0xD9)) {
            end = i - 1;
            break;
        }
    }
    if (end == std::string::npos) return false;
    for (size_t i = end + 2; i + 1 < bytes.size(); ++i) {
        if (marker(i, 0xDA)) return false;
    }
    return true;
}

uint32_t Le(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// An uncompressed bitmap holds all its rows; one cut short would be shown with whatever memory
// held below the rows it has.
bool BmpComplete(const std::string& bytes) {
    if (bytes.size() < 30) return false;
    uint32_t offset = Le(bytes, 10, 4);
    uint32_t headerSize = Le(bytes, 14, 4);
    long long width = 0;
    long long height = 0;
    uint32_t bits = 0;
    uint32_t compression = 0;
    if (headerSize == 12) {
        width = Le(bytes, 18, 2);
        height = Le(bytes, 20, 2);
        bits = Le(bytes, 24, 2);
    } else {
        if (bytes.size() < 34) return false;
        width = static_cast<int32_t>(Le(bytes, 18, 4));
        height = static_cast<int32_t>(Le(bytes, 22, 4));
        bits = Le(bytes, 28, 2);
        compression = Le(bytes, 30, 4);
    }
    if (compression != 0 && compression != 3)
        return true;  // run-length data: the decoder checks it
    if (height < 0) height = -height;
    long long rowBytes = (width * bits + 31) / 32 * 4;
    return static_cast<long long>(bytes.size()) >= offset + rowBytes * height;
}

// The largest JPEG reduction (1/2, 1/4, 1/8) that still yields at least the wanted size;
// 1 when none does.
int JpegReduction(const QSize& stored, const QSize& wanted) {
    for (int denominator : {8, 4, 2}) {
        if (stored.width() / denominator >= wanted.width() &&
            stored.height() / denominator >= wanted.height()) {
            return denominator;
        }
    }
    return 1;
}

}  // namespace

bool ReadFileExactly(const std::string& path, std::string& bytes) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ok = done == bytes.size();
    }
    ::close(fd);
    if (!ok) bytes.clear();
    return ok;
}

Picture* Open(std::string bytes) {
    if (bytes.empty()) return nullptr;
    auto* picture = new Picture();
    picture->bytes = std::move(bytes);
    QByteArray data = QByteArray::fromRawData(picture->bytes.data(),
                                              static_cast<qsizetype>(picture->bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    picture->format = reader.format();
    picture->stored = reader.size();
    bool known = picture->format == "bmp" || IsJpeg(picture) || picture->format == "gif";
    bool ok = known && reader.canRead() && (!IsJpeg(picture) || JpegComplete(picture->bytes)) &&
              (picture->format != "bmp" || BmpComplete(picture->bytes));
    if (ok && (!picture->stored.isValid() || picture->stored.isEmpty())) {
        // Some headers (a bitmap stored top-down) do not tell the size before decoding; such a
        // picture is decoded whole now, under the same memory limit.
        ok = !IsJpeg(picture) && Decode(picture, 0, 0);
        picture->stored = picture->decoded.size();
    }
    if (!ok) {
        delete picture;
        return nullptr;
    }
    picture->turned = (reader.transformation() & QImageIOHandler::TransformationRotate90) != 0;
    return picture;
}

void NaturalSize(const Picture* picture, int& width, int& height) {
    width = picture->turned ? picture->stored.height() : picture->stored.width();
    height = picture->turned ? picture->stored.width() : picture->stored.height();
}

bool Decode(Picture* picture, int width, int height) {
    if (picture == nullptr) return false;
    if (!picture->decoded.isNull() && !IsJpeg(picture)) return true;  // decoded whole already
    if (!picture->decoded.isNull() && picture->decodedFor == QSize(width, height)) return true;
    picture->decoded = QImage();
    QSize wanted = picture->turned ? QSize(height, width) : QSize(width, height);
    QSize size = picture->stored;
    QByteArray data = QByteArray::fromRawData(picture->bytes.data(),
                                              static_cast<qsizetype>(picture->bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, picture->format);
    if (IsJpeg(picture)) {
        int denominator = JpegReduction(size, wanted);
        if (denominator > 1) {
            size = QSize(size.width() / denominator, size.height() / denominator);
            reader.setScaledSize(size);
        }
    }
    if (static_cast<long long>(size.width()) * size.height() * 4 > kMaxDecodedBytes) return false;
    reader.setAllocationLimit(static_cast<int>(kMaxDecodedBytes / (1024 * 1024)) + 1);
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image) || image.isNull()) return false;
    picture->decoded = std::move(image);
    picture->decodedFor = QSize(width, height);
    return true;
}

bool Draw(Picture* picture, gdi::DeviceContext* dc, int x, int y, int width, int height) {
    if (picture == nullptr || picture->decoded.isNull() || width <= 0 || height <= 0) return false;
    QPainter* painter = gdi::PainterOf(dc);
    if (painter == nullptr) return false;
    const QImage& source = picture->decoded;
    QImage scaled =
        source.size() == QSize(width, height)
            ? source
            : source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->drawImage(QPoint(x, y), scaled);
    painter->restore();
    return true;
}

void Release(Picture* picture) {
    delete picture;
}

namespace {

// What identifies the file's content without reading it again.
struct FileStamp {
    bool ok = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const FileStamp& other) const {
        return ok && other.ok && device == other.device && inode == other.inode &&
               size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileStamp StampOf(const std::string& path) {
    struct stat st {};
    FileStamp stamp;
    if (::stat(path.c_str(), &st) != 0) return stamp;
    stamp = FileStamp{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    return stamp;
}

struct Prefetched {
    Picture* picture = nullptr;
    FileStamp stamp;
};

Prefetched PrefetchNow(const std::string& path, FileStamp stamp, SizeForPicture sizeFor) {
    Prefetched result;
    result.stamp = stamp;
    std::string bytes;
    if (!result.stamp.ok || !ReadFileExactly(path, bytes)) return result;
    Picture* picture = Open(std::move(bytes));
    if (picture == nullptr) return result;
    int naturalWidth = 0;
    int naturalHeight = 0;
    NaturalSize(picture, naturalWidth, naturalHeight);
    int width = 0;
    int height = 0;
    sizeFor(naturalWidth, naturalHeight, width, height);
    if (width <= 0 || height <= 0 || !Decode(picture, width, height)) {
        Release(picture);
        return result;
    }
    result.picture = picture;
    return result;
}

// The one prefetch in flight or done; its picture is freed when dropped or at exit.
struct PrefetchSlot {
    std::mutex lock;
    std::string path;
    std::future<Prefetched> pending;
    ~PrefetchSlot() { Drop(); }
    void Drop() {
        if (pending.valid()) Release(pending.get().picture);
        path.clear();
    }
};

PrefetchSlot& Slot() {
    static PrefetchSlot slot;
    return slot;
}

}  // namespace

void Prefetch(const std::string& path, SizeForPicture sizeFor) {
    if (path.empty() || !sizeFor) return;
    PrefetchSlot& slot = Slot();
    std::lock_guard<std::mutex> hold(slot.lock);
    slot.Drop();
    slot.path = path;
    // Stamped now: a file changed from here on no longer matches, whenever the worker reads it.
    slot.pending = std::async(std::launch::async, PrefetchNow, path, StampOf(path), sizeFor);
}

Picture* TakePrefetched(const std::string& path) {
    PrefetchSlot& slot = Slot();
    std::lock_guard<std::mutex> hold(slot.lock);
    if (!slot.pending.valid() || slot.path != path) return nullptr;
    Prefetched done = slot.pending.get();
    slot.path.clear();
    if (done.picture != nullptr && !(done.stamp == StampOf(path))) {
        Release(done.picture);
        return nullptr;
    }
    return done.picture;
}

}  // namespace platform::picture
