/*
 * Builds image files in memory for the picture tests and checks rendered surfaces against expected
 * layouts. JPEG and plain BMP come from Qt's QImageWriter. GIF files, BMP header variants and EXIF
 * APP1 blocks are assembled byte by byte with the little-endian Put16 and Put32 helpers.
 * CompareLayout paints the expected picture from boxes, compares it channel by channel within a
 * tolerance, and on mismatch saves both images as PNG for inspection.
 */
#include "support/pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/qt/display_internal.h"

namespace vxtest {
namespace {

QImage Solid(int width, int height, Colour colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(colour.r, colour.g, colour.b));
    return image;
}

// quality -1 leaves the writer's default, and orientation 0 writes no transformation; the whole
// encoded file is returned as bytes.
std::string Encode(const QImage& image, const char* format, int quality = -1,
                   bool progressive = false, int orientation = 0) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    if (orientation != 0) {
        // Indexed by EXIF orientation value 1 to 8; entry 0 only fills the slot so the value can
        // index directly.
        static const QImageIOHandler::Transformations kByExif[] = {
            QImageIOHandler::TransformationNone,
            QImageIOHandler::TransformationNone,
            QImageIOHandler::TransformationMirror,
            QImageIOHandler::TransformationRotate180,
            QImageIOHandler::TransformationFlip,
            QImageIOHandler::TransformationMirrorAndRotate90,
            QImageIOHandler::TransformationRotate90,
            QImageIOHandler::TransformationFlipAndRotate90,
            QImageIOHandler::TransformationRotate270,
        };
        writer.setTransformation(kByExif[orientation]);
    }
    writer.write(image);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Little-endian: Put32(out, 0x12345678) appends the bytes 78 56 34 12.
void Put16(std::string& out, unsigned value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Codes of a fixed width: a clear code often enough that the code size never grows.
class GifBits {
public:
    // Packs codes least significant bit first: each code is shifted above the bits still pending,
    // and whole bytes are emitted as soon as eight bits collect.
    explicit GifBits(int codeSize) : codeSize_(codeSize) {}
    void Code(unsigned code) {
        bits_ |= code << count_;
        count_ += codeSize_;
        while (count_ >= 8) {
            data_.push_back(static_cast<char>(bits_ & 0xFF));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    std::string Finish() {
        // The last partial byte is flushed, then the stream is cut into sub-blocks of at most 255
        // bytes, each led by its length, e.g. 600 bytes become blocks of 255, 255 and 90, followed
        // by the empty block that ends the data.
        if (count_ > 0) data_.push_back(static_cast<char>(bits_ & 0xFF));
        std::string blocks;
        for (size_t at = 0; at < data_.size(); at += 255) {
            size_t n = std::min<size_t>(255, data_.size() - at);
            blocks.push_back(static_cast<char>(n));
            blocks.append(data_, at, n);
        }
        blocks.push_back('\0');
        return blocks;
    }

private:
    int codeSize_;
    uint32_t bits_ = 0;
    int count_ = 0;
    std::string data_;
};

// Image data of palette indices with minimum code size 8 (9-bit codes).
std::string GifImageData(const std::vector<uint8_t>& indices) {
    // Minimum code size 8 makes 256 the clear code and 257 the end code, so the first free table
    // entry is 258.
    GifBits bits(9);
    // The image data starts with the minimum code size byte before the packed sub-blocks.
    std::string out(1, static_cast<char>(8));
    size_t sinceClear = 0;
    bits.Code(256);
    for (uint8_t index : indices) {
        // A decoder adds a table entry for each code after a clear, so 250 literals take the next
        // free entry at most to 258 + 249 = 507, below 512, where it would switch to 10-bit codes
        // that this writer never emits.
        if (sinceClear == 250) {
            bits.Code(256);
            sinceClear = 0;
        }
        bits.Code(index);
        ++sinceClear;
    }
    bits.Code(257);
    return out + bits.Finish();
}

// Fourteen bytes: the signature, the file size, four reserved zero bytes and the offset of the
// pixel data, matching the 14 that SolidBmpVariant adds.
std::string BmpFileHeader(uint32_t fileSize, uint32_t dataOffset) {
    std::string out = "BM";
    Put32(out, fileSize);
    Put32(out, 0);
    Put32(out, dataOffset);
    return out;
}

// One IFD entry: tag, type (2 ASCII, 3 SHORT, 4 LONG), count, and its value or the bytes it
// points to.
struct IfdEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    uint32_t value;     // SHORT and LONG values
    std::string bytes;  // ASCII values, terminator included
};

void AddText(std::vector<IfdEntry>& ifd, uint16_t tag, const char* text) {
    if (text == nullptr) return;
    std::string bytes = std::string(text) + '\0';
    ifd.push_back({tag, 2, static_cast<uint32_t>(bytes.size()), 0, bytes});
}

size_t IfdSize(const std::vector<IfdEntry>& ifd) {
    // A two-byte entry count, twelve bytes per entry and a four-byte next-IFD offset, e.g. three
    // entries take 2 + 36 + 4 = 42 bytes.
    return 2 + 12 * ifd.size() + 4;
}

// Writes the IFD at out's end (its offset in the TIFF block being `at`), its long values into
// `data`, which follows at `dataAt`.
void PutIfd(std::string& out, const std::vector<IfdEntry>& ifd, std::string& data,
            uint32_t dataAt) {
    Put16(out, static_cast<unsigned>(ifd.size()));
    for (const IfdEntry& entry : ifd) {
        Put16(out, entry.tag);
        Put16(out, entry.type);
        Put32(out, entry.count);
        // Values longer than four bytes go into the shared data area and the entry holds their
        // offset; both IFDs append to the same data, so offsets keep growing across them.
        if (entry.bytes.size() > 4) {
            Put32(out, dataAt + static_cast<uint32_t>(data.size()));
            data += entry.bytes;
        } else if (!entry.bytes.empty()) {
            // Text of four bytes or fewer sits in the value field itself, padded with zeros.
            std::string inline4 = entry.bytes;
            inline4.resize(4, '\0');
            out += inline4;
        } else if (entry.type == 3) {
            // A SHORT value takes the first two bytes of the value field, with the other two zero.
            Put16(out, entry.value);
            Put16(out, 0);
        } else {
            Put32(out, entry.value);
        }
    }
    // A next-IFD offset of zero marks the end of the IFD chain.
    Put32(out, 0);
}

}  // namespace

// Builds an EXIF block: orientation and DateTime go in IFD0, while DateTimeOriginal and
// DateTimeDigitized go in the Exif sub-IFD, which IFD0 points to through tag 0x8769. Null strings
// and orientation 0 are left out.
std::string ExifBlock(const ExifFields& fields) {
    std::vector<IfdEntry> ifd0;
    std::vector<IfdEntry> exif;
    if (fields.orientation != 0)
        ifd0.push_back({0x0112, 3, 1, static_cast<uint32_t>(fields.orientation), ""});
    AddText(ifd0, 0x0132, fields.dateTime);
    AddText(exif, 0x9003, fields.dateTimeOriginal);
    AddText(exif, 0x9004, fields.dateTimeDigitized);
    const uint32_t ifd0At = 8;
    // The pointer entry is added before IFD0's size is taken and patched afterwards, since its own
    // size decides where the Exif IFD starts. With orientation, DateTime and the pointer, IFD0 is
    // 42 bytes and the Exif IFD starts at 8 + 42 = 50.
    if (!exif.empty()) ifd0.push_back({0x8769, 4, 1, 0, ""});
    const uint32_t exifAt = ifd0At + static_cast<uint32_t>(IfdSize(ifd0));
    if (!exif.empty()) ifd0.back().value = exifAt;
    const uint32_t dataAt = exifAt + static_cast<uint32_t>(exif.empty() ? 0 : IfdSize(exif));
    // A little-endian TIFF header, the value 42, then IFD0's offset; all offsets count from this
    // header, not from the six-byte prefix returned before it.
    std::string tiff = "II";
    Put16(tiff, 42);
    Put32(tiff, ifd0At);
    std::string data;
    PutIfd(tiff, ifd0, data, dataAt);
    if (!exif.empty()) PutIfd(tiff, exif, data, dataAt);
    return std::string("Exif\0\0", 6) + tiff + data;
}

std::string WithExif(const std::string& jpeg, const ExifFields& fields) {
    const std::string block = ExifBlock(fields);
    // The JPEG segment length counts its own two length bytes but not the marker, and it must fit
    // in 16 bits.
    const size_t length = block.size() + 2;
    std::string segment = "\xFF\xE1";
    segment.push_back(static_cast<char>(length >> 8));
    segment.push_back(static_cast<char>(length & 0xFF));
    // The APP1 segment goes directly after the two-byte start-of-image marker, ahead of the
    // encoder's own segments.
    return jpeg.substr(0, 2) + segment + block + jpeg.substr(2);
}

std::string SolidJpeg(int width, int height, Colour colour, int quality) {
    return Encode(Solid(width, height, colour), "jpeg", quality);
}

std::string SolidBmp(int width, int height, Colour colour) {
    return Encode(Solid(width, height, colour), "bmp");
}

std::string ProgressiveJpeg(int width, int height, Colour colour) {
    return Encode(Solid(width, height, colour), "jpeg", 90, true);
}

std::string OrientedJpeg(int width, int height, Colour left, Colour right, int orientation) {
    // Two different halves make a rotation or mirror visible in where each colour lands after
    // decoding.
    QImage image = Solid(width, height, left);
    for (int y = 0; y < height; ++y) {
        for (int x = width / 2; x < width; ++x)
            image.setPixel(x, y, qRgb(right.r, right.g, right.b));
    }
    return Encode(image, "jpeg", 95, false, orientation);
}

std::string SolidGif(int width, int height, Colour colour, bool interlaced, int frames) {
    std::string out = "GIF89a";
    Put16(out, static_cast<unsigned>(width));
    Put16(out, static_cast<unsigned>(height));
    out.push_back(static_cast<char>(0xF7));  // global table of 256 colours
    out.push_back('\0');
    out.push_back('\0');
    for (int i = 0; i < 256; ++i) {
        // Index 0 holds the colour, index 1 its inverse, and every other entry the default Colour.
        Colour entry = i == 0   ? colour
                       : i == 1 ? Colour{uint8_t(255 - colour.r), uint8_t(255 - colour.g),
                                         uint8_t(255 - colour.b)}
                                : Colour{};
        out.push_back(static_cast<char>(entry.r));
        out.push_back(static_cast<char>(entry.g));
        out.push_back(static_cast<char>(entry.b));
    }
    if (frames > 1) {
        // Loop forever (NETSCAPE2.0), so viewers treat it as an animation.
        out += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    }
    for (int frame = 0; frame < frames; ++frame) {
        out += std::string("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8);  // 100 ms per frame
        out.push_back(',');
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, static_cast<unsigned>(width));
        Put16(out, static_cast<unsigned>(height));
        out.push_back(static_cast<char>(interlaced ? 0x40 : 0x00));
        std::vector<uint8_t> indices;
        if (interlaced) {
            // Upper half in the colour, lower half in its inverse, rows in the four passes'
            // order, so a decoder that ignored the interlacing would mix the halves.
            const int passes[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
            for (const auto& pass : passes) {
                for (int row = pass[0]; row < height; row += pass[1]) {
                    indices.insert(indices.end(), static_cast<size_t>(width),
                                   row < height / 2 ? 0 : 1);
                }
            }
        } else {
            // The first frame uses the colour and later frames the inverse, so an animation that
            // never advances shows up.
            indices.assign(static_cast<size_t>(width) * height,
                           static_cast<uint8_t>(frame == 0 ? 0 : 1));
        }
        out += GifImageData(indices);
    }
    out.push_back(';');
    return out;
}

// The header and image descriptor claim width by height, but only 16 pixels of data follow, for
// testing how a decoder handles a file that claims more than it holds.
std::string GifClaimingSize(int width, int height) {
    std::string out = "GIF89a";
    Put16(out, static_cast<unsigned>(width));
    Put16(out, static_cast<unsigned>(height));
    out += std::string("\x80\x00\x00", 3);  // global table of 2 colours
    out += std::string("\xFF\x00\x00\x00\x00\x00", 6);
    out.push_back(',');
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<unsigned>(width));
    Put16(out, static_cast<unsigned>(height));
    out.push_back('\0');
    out += GifImageData(std::vector<uint8_t>(16, 0));
    out.push_back(';');
    return out;
}

std::string SolidBmpVariant(BmpKind kind, int width, int height, Colour colour) {
    std::string info;
    std::string palette;
    std::string pixels;
    int bits = 24;
    uint32_t compression = 0;
    switch (kind) {
        case BmpKind::Palette8:
        case BmpKind::Rle8:
            bits = 8;
            break;
        case BmpKind::V4Bits32:
        case BmpKind::V5Bits32:
            bits = 32;
            break;
        default:
            break;
    }
    if (kind == BmpKind::Palette8 || kind == BmpKind::Rle8) {
        for (int i = 0; i < 256; ++i) {
            // Only index 7 holds the colour, so a decoder that skips the palette lookup draws the
            // wrong colour. Entries are stored blue, green, red, then a reserved byte.
            Colour entry = i == 7 ? colour : Colour{};
            palette.push_back(static_cast<char>(entry.b));
            palette.push_back(static_cast<char>(entry.g));
            palette.push_back(static_cast<char>(entry.r));
            if (kind != BmpKind::Core24) palette.push_back('\0');
        }
    }
    if (kind == BmpKind::Rle8) {
        compression = 1;
        for (int y = 0; y < height; ++y) {
            // RLE8 runs are at most 255 pixels long, e.g. a 300-pixel row becomes runs of 255 and
            // 45 in index 7, then an end-of-line code.
            for (int left = width; left > 0; left -= 255) {
                pixels.push_back(static_cast<char>(std::min(left, 255)));
                pixels.push_back(static_cast<char>(7));
            }
            pixels += std::string("\x00\x00", 2);  // end of line
        }
        pixels += std::string("\x00\x01", 2);  // end of bitmap
    } else {
        // Rows are padded to a multiple of four bytes, e.g. width 5 at 24 bits is 15 bytes,
        // rounded up to 16.
        int rowBytes = (width * bits / 8 + 3) & ~3;
        for (int y = 0; y < height; ++y) {
            std::string row;
            for (int x = 0; x < width; ++x) {
                if (bits == 8) {
                    row.push_back(static_cast<char>(7));
                } else {
                    row.push_back(static_cast<char>(colour.b));
                    row.push_back(static_cast<char>(colour.g));
                    row.push_back(static_cast<char>(colour.r));
                    if (bits == 32) row.push_back(static_cast<char>(0xFF));
                }
            }
            row.resize(static_cast<size_t>(rowBytes), '\0');
            pixels += row;
        }
    }
    if (kind == BmpKind::Core24) {
        // The old OS/2 and Windows 3.x core header: 12 bytes, 16-bit sizes.
        Put32(info, 12);
        Put16(info, static_cast<unsigned>(width));
        Put16(info, static_cast<unsigned>(height));
        Put16(info, 1);
        Put16(info, 24);
    } else {
        // 40 bytes for the basic header; the V4 header adds 16 for masks, 4 for the colour-space
        // type, 36 for end points and 12 for gamma, making 108, and V5 adds another 16, making
        // 124.
        uint32_t headerSize = kind == BmpKind::V4Bits32   ? 108
                              : kind == BmpKind::V5Bits32 ? 124
                                                          : 40;
        Put32(info, headerSize);
        Put32(info, static_cast<uint32_t>(width));
        // A negative height marks rows stored top row first.
        Put32(info, static_cast<uint32_t>(kind == BmpKind::TopDown24 ? -height : height));
        Put16(info, 1);
        Put16(info, static_cast<unsigned>(bits));
        bool bitFields = kind == BmpKind::V4Bits32 || kind == BmpKind::V5Bits32;
        // Compression 3 means bit fields, which the four masks below give as red, green, blue and
        // alpha.
        Put32(info, bitFields ? 3 : compression);
        Put32(info, static_cast<uint32_t>(pixels.size()));
        Put32(info, 2835);
        Put32(info, 2835);
        // The colour count is 256 only when a palette was written, and 0 otherwise.
        Put32(info, palette.empty() ? 0 : 256);
        Put32(info, 0);
        if (bitFields) {
            Put32(info, 0x00FF0000);
            Put32(info, 0x0000FF00);
            Put32(info, 0x000000FF);
            Put32(info, 0xFF000000);
            Put32(info, 0x73524742);     // 'sRGB'
            info.append(36 + 12, '\0');  // end points and gamma
            if (kind == BmpKind::V5Bits32) {
                Put32(info, 4);  // intent: perceptual
                Put32(info, 0);
                Put32(info, 0);
                Put32(info, 0);
            }
        }
    }
    // Pixel data starts after the 14-byte file header, the info header and the palette.
    uint32_t offset = static_cast<uint32_t>(14 + info.size() + palette.size());
    return BmpFileHeader(static_cast<uint32_t>(offset + pixels.size()), offset) + info + palette +
           pixels;
}

std::string WithEmbeddedThumbnail(const std::string& jpeg, const std::string& thumbnail) {
    // The thumbnail goes in its own APP1 segment, led by a four-byte tag and placed after the
    // start-of-image marker, as in WithExif.
    std::string payload = std::string("VXTH", 4) + thumbnail;
    size_t length = payload.size() + 2;
    std::string segment = "\xFF\xE1";
    segment.push_back(static_cast<char>((length >> 8) & 0xFF));
    segment.push_back(static_cast<char>(length & 0xFF));
    return jpeg.substr(0, 2) + segment + payload + jpeg.substr(2);
}

std::string CompareSolidPlacement(platform::display::Surface* surface, int x, int y, int width,
                                  int height, Colour colour, int tolerance,
                                  const std::string& name) {
    // A single box on a background of the default Colour.
    return CompareLayout(surface, Colour{}, {Box{x, y, width, height, colour}}, tolerance, name);
}

std::string CompareLayout(platform::display::Surface* surface, Colour background,
                          const std::vector<Box>& boxes, int tolerance, const std::string& name) {
    const QImage actual = surface->image.convertToFormat(QImage::Format_RGB32);
    QImage expected(actual.size(), QImage::Format_RGB32);
    expected.fill(QColor(background.r, background.g, background.b));
    for (const Box& box : boxes) {
        // Boxes are clipped to the surface and painted in order, so later boxes cover earlier
        // ones.
        QRect area = QRect(box.x, box.y, box.width, box.height) & expected.rect();
        for (int row = area.top(); row <= area.bottom(); ++row) {
            for (int column = area.left(); column <= area.right(); ++column) {
                expected.setPixel(column, row, qRgb(box.colour.r, box.colour.g, box.colour.b));
            }
        }
    }
    int differing = 0;
    QPoint first;
    for (int row = 0; row < actual.height(); ++row) {
        for (int column = 0; column < actual.width(); ++column) {
            QRgb a = actual.pixel(column, row);
            QRgb e = expected.pixel(column, row);
            // A pixel differs when any channel is off by more than the tolerance, e.g. with
            // tolerance 8, red 200 against 210 counts.
            if (std::abs(qRed(a) - qRed(e)) > tolerance ||
                std::abs(qGreen(a) - qGreen(e)) > tolerance ||
                std::abs(qBlue(a) - qBlue(e)) > tolerance) {
                // The first differing pixel is kept in row-major order, and the count covers the
                // whole image.
                if (differing++ == 0) first = QPoint(column, row);
            }
        }
    }
    // An empty string means the surface matched the expected picture; otherwise the message gives
    // the count, the first position and its colour, and where the images were saved.
    if (differing == 0) return std::string();
    QRgb seen = actual.pixel(first);
    return std::to_string(differing) + " pixels differ, first at (" + std::to_string(first.x()) +
           ", " + std::to_string(first.y()) + ") seen " + std::to_string(qRed(seen)) + "," +
           std::to_string(qGreen(seen)) + "," + std::to_string(qBlue(seen)) + "; " +
           SaveFailureImages(actual, expected, name);
}

std::string SaveFailureImages(const QImage& actual, const QImage& expected,
                              const std::string& name) {
    // Files go under a fixed folder in the system temp directory, named from `name`, so one test's
    // images replace those from its previous run.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "vx-pixel-failures";
    std::filesystem::create_directories(folder);
    std::string base = (folder / name).string();
    actual.save(QString::fromStdString(base + "-actual.png"));
    expected.save(QString::fromStdString(base + "-expected.png"));
    return "saved " + base + "-actual.png and -expected.png";
}

}  // namespace vxtest
