// JPEG through libjpeg-turbo: decoded straight at the smallest of its scales N/8 that still
// covers the placement (Qt's reader knows only 1/2, 1/4 and 1/8), into 32-bit RGB rows with no
// copy between. The file is read in chunks by positioned reads, leaving the descriptor's offset
// alone.
#include <sys/types.h>
#include <unistd.h>

#include <QColorSpace>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "platform/qt/picture_decoders.h"

namespace platform::picture {
namespace {

constexpr size_t kChunkBytes = 64 * 1024;
constexpr JOCTET kFakeEnd[] = {0xFF, JPEG_EOI};

struct Source {
    jpeg_source_mgr manager;  // first: libjpeg hands back its address
    int fd;
    off_t at;  // the file offset of the next chunk
    JOCTET chunk[kChunkBytes];
};

Source* SourceOf(j_decompress_ptr info) {
    return reinterpret_cast<Source*>(info->src);
}

void StartSource(j_decompress_ptr) {}

// A file that ends early reads on as an end marker, as libjpeg's own sources do; the structure
// check has refused cut-off files before this.
boolean FillSource(j_decompress_ptr info) {
    Source* source = SourceOf(info);
    ssize_t n = 0;
    do {
        n = ::pread(source->fd, source->chunk, kChunkBytes, source->at);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        source->manager.next_input_byte = kFakeEnd;
        source->manager.bytes_in_buffer = sizeof kFakeEnd;
        return TRUE;
    }
    source->at += n;
    source->manager.next_input_byte = source->chunk;
    source->manager.bytes_in_buffer = static_cast<size_t>(n);
    return TRUE;
}

void SkipSource(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr& manager = SourceOf(info)->manager;
    if (static_cast<size_t>(count) <= manager.bytes_in_buffer) {
        manager.next_input_byte += count;
        manager.bytes_in_buffer -= static_cast<size_t>(count);
        return;
    }
    SourceOf(info)->at += count - static_cast<long>(manager.bytes_in_buffer);
    manager.bytes_in_buffer = 0;
}

void EndSource(j_decompress_ptr) {}

struct Errors {
    jpeg_error_mgr manager;  // first: libjpeg hands back its address
    std::jmp_buf back;
};

[[noreturn]] void Fail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Errors*>(info->err)->back, 1);
}

// Warnings (corrupt data the decoder passes over) are not printed; the picture is shown as
// decoded, as Qt's reader showed it.
void Quiet(j_common_ptr) {}

// One decompression. The steps that can fail run behind setjmp in functions that hold nothing
// with a destructor, so the jump back skips none.
class Reader {
public:
    Reader(int fd, long long maxBytes) {
        info_.err = jpeg_std_error(&errors_.manager);
        errors_.manager.error_exit = Fail;
        errors_.manager.output_message = Quiet;
        source_.fd = fd;
        source_.at = 0;
        source_.manager.init_source = StartSource;
        source_.manager.fill_input_buffer = FillSource;
        source_.manager.skip_input_data = SkipSource;
        source_.manager.resync_to_restart = jpeg_resync_to_restart;
        source_.manager.term_source = EndSource;
        source_.manager.next_input_byte = nullptr;
        source_.manager.bytes_in_buffer = 0;
        maxBytes_ = maxBytes;
    }
    ~Reader() {
        if (created_) jpeg_destroy_decompress(&info_);
        std::free(icc_);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The header and the colour profile, when there is one.
    bool ReadHeader(bool withProfile) {
        if (setjmp(errors_.back) != 0) return false;
        jpeg_create_decompress(&info_);
        created_ = true;
        // A progressive picture's coefficients are held whole; beyond the limit they would
        // need the backing store this build has none of, and the decode fails.
        info_.mem->max_memory_to_use = static_cast<long>(maxBytes_);
        info_.src = &source_.manager;
        if (withProfile) jpeg_save_markers(&info_, JPEG_APP0 + 2, 0xFFFF);
        if (jpeg_read_header(&info_, TRUE) != JPEG_HEADER_OK) return false;
        if (withProfile) jpeg_read_icc_profile(&info_, &icc_, &iccBytes_);
        return info_.image_width > 0 && info_.image_height > 0;
    }

    QSize Stored() const {
        return QSize(static_cast<int>(info_.image_width), static_cast<int>(info_.image_height));
    }

    // Chooses the smallest scale N/8 whose picture still covers `wanted` (the whole picture
    // when none is smaller, or no size is asked) and the colours the rows come in; false for
    // colours not shown.
    bool Prepare(const QSize& wanted) {
        if (setjmp(errors_.back) != 0) return false;
        switch (info_.jpeg_color_space) {
            case JCS_GRAYSCALE:
            case JCS_YCbCr:
            case JCS_RGB:
                info_.out_color_space = JCS_EXT_BGRX;  // Format_RGB32's bytes, X set to 0xFF
                break;
            case JCS_CMYK:
            case JCS_YCCK:
                info_.out_color_space = JCS_CMYK;
                break;
            default:
                return false;
        }
        info_.scale_denom = 8;
        info_.scale_num = wanted.width() > 0 && wanted.height() > 0 ? 1 : 8;
        for (;; ++info_.scale_num) {
            jpeg_calc_output_dimensions(&info_);
            if (info_.scale_num == 8 || (static_cast<int>(info_.output_width) >= wanted.width() &&
                                         static_cast<int>(info_.output_height) >= wanted.height()))
                return true;
        }
    }

    QSize Output() const {
        return QSize(static_cast<int>(info_.output_width), static_cast<int>(info_.output_height));
    }

    bool Cmyk() const { return info_.out_color_space == JCS_CMYK; }

    // Decodes every row into the image's rows (four bytes a pixel either way).
    bool ReadRows(uchar* bits, qsizetype stride) {
        if (setjmp(errors_.back) != 0) return false;
        if (!jpeg_start_decompress(&info_)) return false;
        while (info_.output_scanline < info_.output_height) {
            JSAMPROW row = bits + static_cast<qsizetype>(info_.output_scanline) * stride;
            if (jpeg_read_scanlines(&info_, &row, 1) != 1) return false;
        }
        jpeg_finish_decompress(&info_);
        return true;
    }

    QByteArray Profile() const {
        return QByteArray(reinterpret_cast<const char*>(icc_), static_cast<qsizetype>(iccBytes_));
    }

private:
    jpeg_decompress_struct info_{};
    Errors errors_{};
    Source source_{};
    bool created_ = false;
    long long maxBytes_ = 0;
    JOCTET* icc_ = nullptr;
    unsigned int iccBytes_ = 0;
};

// CMYK as Adobe stores it (inverted: 255 is no ink) to RGB, in place, as Qt's reader did.
void CmykToRgb(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        uchar* pixel = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, pixel += 4) {
            const int k = pixel[3];
            const QRgb rgb = qRgb(k * pixel[0] / 255, k * pixel[1] / 255, k * pixel[2] / 255);
            *reinterpret_cast<QRgb*>(pixel) = rgb;
        }
    }
}

}  // namespace

bool ProbeJpeg(int fd, QSize& stored) {
    Reader reader(fd, 0);
    if (!reader.ReadHeader(false)) return false;
    stored = reader.Stored();
    return true;
}

bool DecodeJpeg(int fd, const QSize& wanted, long long maxBytes, QImage& out) {
    Reader reader(fd, maxBytes);
    if (!reader.ReadHeader(true) || !reader.Prepare(wanted)) return false;
    const QSize size = reader.Output();
    if (static_cast<long long>(size.width()) * size.height() * 4 > maxBytes) return false;
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull() || !reader.ReadRows(image.bits(), image.bytesPerLine())) return false;
    if (reader.Cmyk()) CmykToRgb(image);
    const QColorSpace space = ColourSpaceOfIcc(reader.Profile());
    if (space.isValid()) image.setColorSpace(space);
    out = std::move(image);
    return true;
}

}  // namespace platform::picture
