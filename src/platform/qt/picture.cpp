#include "platform/picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QPainter>
#include <QTransform>
#include <cerrno>
#include <mutex>
#include <new>

#include "platform/common/byte_order.h"
#include "platform/common/file_reader.h"
#include "platform/common/jpeg_structure.h"
#include "platform/common/picture_structure.h"
#include "platform/files.h"
#include "platform/qt/bmp_bytes.h"
#include "platform/qt/bmp_pixels.h"
#include "platform/qt/fd_bytes.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/picture_backdrop.h"
#include "platform/qt/picture_decoders.h"
#include "platform/qt/picture_formats.h"
#include "platform/qt/picture_metadata.h"
#include "platform/system.h"

namespace platform::picture {

struct File {
    int fd = -1;
    off_t size = 0;
    std::string path;  // for the message when the picture is refused
    ~File() {
        if (fd >= 0) ::close(fd);
    }
};

namespace {
// Tells the user why a picture is skipped.
void Refuse(const std::string& path, const std::string& why) {
    system::ReportSkippedPicture("画像を飛ばします: " + path + " (" + why + ")");
}
}  // namespace

struct Picture {
    File file;
    const FormatRow* row = nullptr;  // the kind, from the file's content
    QSize stored;                    // as the file stores it
    bool turned = false;             // the orientation tag turns it by 90 degrees
    bool ownBmp = false;             // a bitmap decoded here rather than by Qt (see bmp_pixels.h)
    QImage decoded;
    QSize decodedFor;  // the size asked of Decode for `decoded`
    Metadata metadata;
    int turnByExif = 0;  // an EXIF orientation (2..8) applied here, for kinds whose reader does not
    QImage backdrop;     // made from `decoded` when asked for
};

namespace {

// Whether the decoded pixels depend on the size asked for (a reduced decode, or a picture
// decoded whole and reduced at once); the others are decoded once, whatever the size.
bool DecodedForSize(const Picture* picture) {
    return picture->row != nullptr &&
           (picture->row->reducedDecode || picture->row->decoder == Decoder::kHeif);
}

constexpr size_t kHeadBytes = kOwnBmpHeadBytes;

// The file's first bytes, for the checks of its header; fewer in a shorter file.
struct Head {
    unsigned char bytes[kHeadBytes] = {};
    size_t size = 0;
};

Head ReadHead(const File& file) {
    Head head;
    ssize_t n = ::pread(file.fd, head.bytes, kHeadBytes, 0);
    head.size = n > 0 ? static_cast<size_t>(n) : 0;
    return head;
}

uint32_t Le(const Head& head, size_t at, int size) {
    return LittleEndian(head.bytes + at, size);
}

// An uncompressed bitmap holds all its rows; one cut short would be shown with whatever memory
// held below the rows it has.
bool BmpComplete(const Head& bytes, off_t fileSize) {
    if (bytes.size < 30) return false;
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
        if (bytes.size < 34) return false;
        width = static_cast<int32_t>(Le(bytes, 18, 4));
        height = static_cast<int32_t>(Le(bytes, 22, 4));
        bits = Le(bytes, 28, 2);
        compression = Le(bytes, 30, 4);
    }
    if (compression != 0 && compression != 3) return true;  // run-length data: checked as decoded
    if (height < 0) height = -height;
    if (width <= 0 || height == 0 || offset > fileSize) return false;
    long long rowBytes = BmpRowBytes(width, bits);
    // Compared by division: a header's size can claim more bytes than 64 bits hold.
    return rowBytes <= (static_cast<long long>(fileSize) - offset) / height;
}

}  // namespace

File* OpenFile(const std::string& path) {
    int fd = files::OpenRegularFile(path);
    if (fd < 0) {
        struct stat st {};
        bool special = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
        Refuse(path, special ? "通常のファイルではありません" : "開けません");
        return nullptr;
    }
    struct stat st {};
    // Anything larger is no picture the show could hold; the size is judged before any read.
    if (fstat(fd, &st) != 0 || st.st_size <= 0 || st.st_size > kMaxFileBytes) {
        ::close(fd);
        Refuse(path, st.st_size > kMaxFileBytes
                         ? "大きすぎます (" + std::to_string(kMaxFileBytes >> 20) + " MB まで)"
                         : std::string("空のファイルです"));
        return nullptr;
    }
    auto* file = new (std::nothrow) File();
    if (file == nullptr) {
        ::close(fd);
        Refuse(path, "メモリが足りません");
        return nullptr;
    }
    file->fd = fd;
    file->size = st.st_size;
    file->path = path;
    return file;
}

long long FileSize(const File* file) {
    return file->size;
}

void CloseFile(File* file) {
    delete file;
}

namespace {

// The file as a Qt device for the reader, from its start; the descriptor stays the picture's.
bool OpenDevice(const File& file, QFile& device) {
    return device.open(file.fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) &&
           device.seek(0);
}

// Whether the file holds the whole picture by its structure, judged before a reader sees it
// (libtiff would complain about a cut-off file on standard error).
bool StructureWhole(const Picture* picture, const Head& head) {
    const File& file = picture->file;
    switch (picture->row->format) {
        case Format::kJpeg:
            return JpegWhole(FdBytes(file.fd), file.size);
        case Format::kBmp:
            return BmpComplete(head, file.size);
        case Format::kPng:
            return PngWhole(FdBytes(file.fd), file.size);
        case Format::kTiff:
            return TiffWhole(FdBytes(file.fd), file.size);
        default:
            return true;
    }
}

// The header as Qt reads it: the stored size and the orientation. False when the picture is not
// complete.
bool ReadQtHeader(Picture* picture, const Head& head) {
    if (!StructureWhole(picture, head)) return false;
    QFile device;
    if (!OpenDevice(picture->file, device)) return false;
    QImageReader reader(&device, picture->row->qtFormat);
    picture->stored = reader.size();
    bool ok = reader.canRead();
    if (ok && (!picture->stored.isValid() || picture->stored.isEmpty())) {
        // Some headers (a bitmap stored top-down) do not tell the size before decoding; such a
        // picture is decoded whole now, under the same memory limit.
        ok = Decode(picture, 0, 0);
        picture->stored = picture->decoded.size();
    }
    picture->turned = (reader.transformation() & QImageIOHandler::TransformationRotate90) != 0;
    return ok;
}

// The header of a kind decoded from the file's bytes in memory.
bool ReadBytesHeader(Picture* picture, std::string& why) {
    std::vector<unsigned char> bytes = ReadWholeFile(FdBytes(picture->file.fd), picture->file.size);
    if (bytes.empty()) return false;
    if (picture->row->decoder == Decoder::kWebp)
        return WebpWhole(bytes.data(), bytes.size()) && ProbeWebp(bytes, picture->stored);
    bool tooLarge = false;
    bool ok = ProbeHeif(bytes, kMaxDecodedBytes, picture->stored, tooLarge);
    if (tooLarge) why = "画素が多すぎます";
    return ok;
}

// Reads the header: the kind, the stored size and the orientation. False when it is no
// complete picture of a kind shown, with `why` saying which.
bool ReadHeader(Picture* picture, std::string& why) {
    why = "途中で切れているか、壊れています";
    Head head = ReadHead(picture->file);
    if (IsOwnBmp(head.bytes, head.size)) {
        picture->row = &RowOf(Format::kBmp);
        picture->ownBmp = true;
        // Decoded whole now, under the same memory limit: run-length data tell their extent
        // only when played.
        if (!Decode(picture, 0, 0)) return false;
        picture->stored = picture->decoded.size();
        return true;
    }
    picture->row = FormatOfContent(head.bytes, head.size);
    if (picture->row == nullptr || !FormatShown(*picture->row)) {
        why = std::string(ShownKindNames()) + " の画像ではありません";
        return false;
    }
    switch (picture->row->decoder) {
        case Decoder::kQt:
            return ReadQtHeader(picture, head);
        case Decoder::kJpeg:
            return StructureWhole(picture, head) && ProbeJpeg(picture->file.fd, picture->stored);
        default:
            return ReadBytesHeader(picture, why);
    }
}

// Qt's decode of the whole file.
bool DecodeByQt(Picture* picture, QImage& image) {
    const QSize size = picture->stored;
    QFile device;
    if (!OpenDevice(picture->file, device)) return false;
    QImageReader reader(&device, picture->row->qtFormat);
    if (static_cast<long long>(size.width()) * size.height() * 4 > kMaxDecodedBytes) return false;
    reader.setAllocationLimit(static_cast<int>(kMaxDecodedBytes / (1024 * 1024)) + 1);
    reader.setAutoTransform(true);
    if (!reader.read(&image) || image.isNull()) return false;
    BlackenMissingColours(image);
    return true;
}

// The decode of a kind read from the file's bytes in memory; a picture libheif decodes whole
// is reduced at once, so the full-size pixels go before the show draws it.
bool DecodeFromBytes(Picture* picture, const QSize& wanted, QImage& image) {
    std::vector<unsigned char> bytes = ReadWholeFile(FdBytes(picture->file.fd), picture->file.size);
    if (bytes.empty()) return false;
    if (picture->row->decoder == Decoder::kWebp)
        return DecodeWebp(bytes, wanted, kMaxDecodedBytes, image);
    if (!DecodeHeif(bytes, kMaxDecodedBytes, image)) return false;
    bytes = {};
    ReduceTo(image, wanted);
    return true;
}

bool DecodeByKind(Picture* picture, const QSize& wanted, QImage& image) {
    if (picture->ownBmp)
        return DecodeOwnBmp(picture->file.fd, picture->file.size, kMaxDecodedBytes, image);
    switch (picture->row->decoder) {
        case Decoder::kQt:
            return DecodeByQt(picture, image);
        case Decoder::kJpeg:
            return DecodeJpeg(picture->file.fd, wanted, kMaxDecodedBytes, image);
        default:
            return DecodeFromBytes(picture, wanted, image);
    }
}

}  // namespace

namespace {

// Qt's reader turns TIFF by its orientation tag, and libheif turns HEIF by its own properties
// (an EXIF orientation inside a HEIF is not applied again); JPEG, PNG (its eXIf chunk) and WebP
// (its EXIF chunk) are turned here.
void TakeExifOrientation(Picture* picture) {
    const Format format = picture->row->format;
    const int orientation = picture->metadata.orientation;
    if ((format != Format::kJpeg && format != Format::kPng && format != Format::kWebp) ||
        orientation < 2 || orientation > 8)
        return;
    picture->turnByExif = orientation;
    picture->turned = orientation >= 5;
}

// The image turned upright by an EXIF orientation: mirrored first, then turned a quarter
// clockwise for 5 to 8 (5 transposes, 7 transverses).
QImage Upright(const QImage& image, int orientation) {
    switch (orientation) {
        case 2:
            return image.mirrored(true, false);
        case 3:
            return image.mirrored(true, true);
        case 4:
            return image.mirrored(false, true);
        case 5:
            return image.mirrored(false, true).transformed(QTransform().rotate(90));
        case 6:
            return image.transformed(QTransform().rotate(90));
        case 7:
            return image.mirrored(true, false).transformed(QTransform().rotate(90));
        case 8:
            return image.transformed(QTransform().rotate(270));
        default:
            return image;
    }
}

}  // namespace

Picture* Open(File* file) {
    if (file == nullptr) return nullptr;
    auto* picture = new (std::nothrow) Picture();
    if (picture == nullptr) {
        CloseFile(file);
        return nullptr;
    }
    std::swap(picture->file.fd, file->fd);
    picture->file.size = file->size;
    picture->file.path = file->path;
    CloseFile(file);
    bool ok = false;
    std::string why;
    try {
        ok = ReadHeader(picture, why);
    } catch (const std::bad_alloc&) {
        why = "メモリが足りません";
    }
    if (!ok) {
        Refuse(picture->file.path, why);
        delete picture;
        return nullptr;
    }
    picture->metadata = ReadMetadata(picture->file.fd, picture->file.size);
    TakeExifOrientation(picture);
    return picture;
}

void NaturalSize(const Picture* picture, int& width, int& height) {
    width = picture->turned ? picture->stored.height() : picture->stored.width();
    height = picture->turned ? picture->stored.width() : picture->stored.height();
}

bool DateTaken(const Picture* picture, int& year, int& month, int& day) {
    if (picture == nullptr || picture->metadata.year == 0) return false;
    year = picture->metadata.year;
    month = picture->metadata.month;
    day = picture->metadata.day;
    return true;
}

bool Decode(Picture* picture, int width, int height) {
    if (picture == nullptr) return false;
    if (!picture->decoded.isNull() && !DecodedForSize(picture)) return true;  // decoded whole
    if (!picture->decoded.isNull() && picture->decodedFor == QSize(width, height)) return true;
    picture->decoded = QImage();
    QSize wanted = picture->turned ? QSize(height, width) : QSize(width, height);
    QImage image;
    try {
        if (!DecodeByKind(picture, wanted, image)) return false;
        ToShownColours(image);
        if (picture->turnByExif != 0) image = Upright(image, picture->turnByExif);
    } catch (const std::bad_alloc&) {
        return false;
    }
    picture->decoded = std::move(image);
    picture->decodedFor = QSize(width, height);
    return true;
}

bool Draw(Picture* picture, gdi::DeviceContext* dc, const Rect& pixels) {
    QRect into(QPoint(pixels.left, pixels.top), QPoint(pixels.right - 1, pixels.bottom - 1));
    if (picture == nullptr || picture->decoded.isNull() || into.isEmpty()) return false;
    QPainter* painter = gdi::PainterOf(dc);
    if (painter == nullptr) return false;
    const QImage& source = picture->decoded;
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (source.size() == into.size()) {
        painter->drawImage(into.topLeft(), source);
    } else if (source.width() < 2 * into.width() && source.height() < 2 * into.height()) {
        // Less than halving (a JPEG decoded at the reduction that still covers its place, or an
        // enlargement): interpolating straight into the slot is as sharp and saves a whole copy.
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawImage(into, source);
    } else {
        painter->drawImage(into.topLeft(), source.scaled(into.size(), Qt::IgnoreAspectRatio,
                                                         Qt::SmoothTransformation));
    }
    painter->restore();
    gdi::Drew(dc, into);
    return true;
}

bool MakeBackdrop(Picture* picture) {
    if (picture == nullptr || picture->decoded.isNull()) return false;
    if (picture->backdrop.isNull()) picture->backdrop = BackdropOf(picture->decoded);
    return !picture->backdrop.isNull();
}

bool DrawBackdrop(Picture* picture, gdi::DeviceContext* dc, const Rect& pixels) {
    QRect area(QPoint(pixels.left, pixels.top), QPoint(pixels.right - 1, pixels.bottom - 1));
    if (!MakeBackdrop(picture) || area.isEmpty()) return false;
    QPainter* painter = gdi::PainterOf(dc);
    if (painter == nullptr) return false;
    DrawBackdrop(*painter, picture->backdrop, area);
    gdi::Drew(dc, area);
    return true;
}

void Release(Picture* picture) {
    delete picture;
}

}  // namespace platform::picture
