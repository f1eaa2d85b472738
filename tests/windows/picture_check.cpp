// The Windows picture service on the bundled samples and on broken files made here, run under
// Wine: natural size (EXIF orientation applied), the date taken, a decode at full and reduced
// size drawn into a device context, the softened backdrop, and the refusal of broken files.
// Usage: win_picture_check SAMPLES_FOLDER. Prints one line per case; exits 1 when one fails.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/prefetcher.h"
#include "platform/picture.h"
#include "platform/win32/device_context.h"

namespace {

namespace picture = platform::picture;
using Bytes = std::vector<unsigned char>;

// Counts failed checks across all cases. main exits with 1 when it is not zero.
int g_failures = 0;

// Prints one line for each check, whatever its result.
void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++g_failures;
}

// A plain 32-bit top-down buffer as the device context's pixels, filled with a sentinel.
struct Canvas {
    // Its top byte is full, and Hex drops that byte. Checks compare against this value to find the
    // pixels a draw left alone.
    static constexpr uint32_t kUntouched = 0xFF123456;
    std::vector<uint32_t> words;
    // Points into words, so a Canvas must not be copied: a copy's dc would still point at the
    // original's buffer.
    platform::gdi::DeviceContext dc;
    Canvas(int width, int height) : words(static_cast<size_t>(width) * height, kUntouched) {
        dc.bits = words.data();
        // The stride counts 32-bit words, not bytes, which is how At indexes it.
        dc.stride = width;
        dc.width = width;
        dc.height = height;
    }
    uint32_t At(int x, int y) const { return words[static_cast<size_t>(y) * dc.stride + x]; }
};

bool Near(uint32_t actual, uint32_t expected, int tolerance) {
    // Compares the three low bytes one at a time and ignores the top byte, so Near(0xFF123456,
    // 0x123456, 0) holds.
    for (int shift : {0, 8, 16}) {
        int a = static_cast<int>((actual >> shift) & 0xFF);
        int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) return false;
    }
    return true;
}

std::string Hex(uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(colour & 0xFFFFFF));
    return text;
}

Bytes ReadBytes(const std::string& path) {
    // u8path reads the name as UTF-8, so 夕焼け.jpg opens. A file that cannot be read gives an empty
    // vector.
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    // A failed write counts as a failed check, since the case that follows would otherwise read
    // the wrong bytes.
    if (!out) Check(false, "writing " + path);
}

picture::Picture* OpenPicture(const std::string& path) {
    // OpenFile is given the path first. For a folder or a missing file it gives null, as the end
    // of CheckBroken checks.
    return picture::Open(picture::OpenFile(path));
}

// A sample with the colour of two points of the upright picture at natural size.
struct Sample {
    const char* file;
    int width;
    int height;
    int x1, y1;
    uint32_t colour1;
    int x2, y2;
    uint32_t colour2;
};

// Colours as another decoder gives them; JPEG decoders differ by a few levels.
constexpr int kTolerance = 24;

// The two points lie on each picture's vertical centre line, one near the top and one near the
// bottom; the wheat's are (800,150) and (800,1050).
const Sample kSamples[] = {
    {"iris.bmp", 256, 192, 128, 24, 0xC6A3E0, 128, 168, 0x5B287F},
    {"poppy.dib", 320, 240, 160, 30, 0xF37C73, 160, 210, 0x98100F},
    {"night.gif", 360, 270, 180, 33, 0x0E2167, 180, 236, 0x3562CB},
    {"sky.png", 480, 270, 240, 33, 0xC7F0F7, 240, 236, 0x32B0C7},
    {"wheat-1600x1200.jpg", 1600, 1200, 800, 150, 0xF9E99B, 800, 1050, 0xA07800},
    // Stored 270 x 360 with orientation 6: upright, its light top and dark bottom.
    {"upright-exif6.jpg", 360, 270, 30, 30, 0x8FDFDC, 30, 240, 0x167577},
    {"夕焼け.jpg", 440, 330, 220, 41, 0xFABF65, 220, 288, 0x5A1E02},
    {"leaf.webp", 400, 300, 200, 37, 0xD0E6B3, 200, 262, 0x548C32},
    {"lake.heic", 640, 480, 320, 60, 0xC9966A, 320, 420, 0x71AD5B},
};

void CheckSample(const std::string& folder, const Sample& sample) {
    const std::string name = sample.file;
    picture::Picture* shown = OpenPicture(folder + "/" + name);
    // A sample the system cannot open is reported with ---- and does not count as a failure.
    if (shown == nullptr) {
        std::printf("---- %s: not opened (no codec in this system's WIC?)\n", sample.file);
        return;
    }
    int width = 0;
    int height = 0;
    // The size after EXIF orientation: upright-exif6, stored as 270 x 360, is expected as 360 x
    // 270.
    picture::NaturalSize(shown, width, height);
    Check(width == sample.width && height == sample.height,
          name + ": natural size " + std::to_string(width) + "x" + std::to_string(height));
    Canvas full(width, height);
    Check(picture::Decode(shown, width, height) &&
              picture::Draw(shown, &full.dc, platform::Rect{0, 0, width, height}),
          name + ": decoded and drawn at natural size");
    for (auto [x, y, colour] : {std::tuple{sample.x1, sample.y1, sample.colour1},
                                std::tuple{sample.x2, sample.y2, sample.colour2}}) {
        // Each of the two points must be within kTolerance per channel of the listed colour.
        Check(Near(full.At(x, y), colour, kTolerance),
              name + ": pixel (" + std::to_string(x) + "," + std::to_string(y) + ") " +
                  Hex(full.At(x, y)) + " near " + Hex(colour));
    }
    // A quarter of the size, drawn into a slot of a larger context: the rest stays untouched.
    const int w = width / 4;
    const int h = height / 4;
    // For the wheat, w x h is 400 x 300, placed at (10,10) in a 420 x 320 canvas. The 10-pixel
    // border around it must keep the sentinel.
    Canvas reduced(w + 20, h + 20);
    Check(picture::Decode(shown, w, h) &&
              picture::Draw(shown, &reduced.dc, platform::Rect{10, 10, 10 + w, 10 + h}),
          name + ": decoded and drawn at a quarter size");
    // (9,9) lies just above and left of the slot, and (10+w,10+h) just past its exclusive
    // bottom-right corner.
    Check(reduced.At(9, 9) == Canvas::kUntouched &&
              reduced.At(10 + w, 10 + h) == Canvas::kUntouched &&
              reduced.At(10, 10) != Canvas::kUntouched,
          name + ": drawn inside its slot only");
    // A reduced pixel is the mean of the block of the full picture it stands for.
    const int rx = sample.x2 / 4;
    // The wheat's second point (800,1050) gives rx = 200 and ry = 262, standing for the full-size
    // block at x 800..803, y 1048..1051.
    const int ry = sample.y2 / 4;
    uint32_t mean = 0;
    for (int shift : {0, 8, 16}) {
        int sum = 0;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                sum += static_cast<int>((full.At(4 * rx + i, 4 * ry + j) >> shift) & 0xFF);
        // The mean of 16 values per channel, with integer division truncating.
        mean |= static_cast<uint32_t>(sum / 16) << shift;
    }
    const uint32_t seen = reduced.At(10 + rx, 10 + ry);
    Check(Near(seen, mean, 16),
          name + ": reduced pixel " + Hex(seen) + " near the mean " + Hex(mean));
    // Drawn at half the decoded size: scaled by WIC.
    Canvas half(w / 2, h / 2);
    // There is no new Decode: the quarter-size decode is drawn into half its size, for example 400
    // x 300 into 200 x 150.
    Check(picture::Draw(shown, &half.dc, platform::Rect{0, 0, w / 2, h / 2}) &&
              half.At(w / 4, h / 4) != Canvas::kUntouched,
          name + ": scaled while drawn");
    picture::Release(shown);
}

// The backdrop covers the whole area and stays below half the picture's mean brightness.
void CheckBackdrop(const std::string& folder) {
    picture::Picture* shown = OpenPicture(folder + "/wheat-1600x1200.jpg");
    Canvas canvas(300, 100);
    // Decoded at 400 x 300 and drawn into 300 x 100, an area of another shape, which must still be
    // covered completely.
    bool ok = shown != nullptr && picture::Decode(shown, 400, 300) &&
              picture::DrawBackdrop(shown, &canvas.dc, platform::Rect{0, 0, 300, 100});
    bool covered = true;
    int brightest = 0;
    for (uint32_t word : canvas.words) {
        covered = covered && word != Canvas::kUntouched;
        // Brightness uses the BT.601 weights 0.299, 0.587 and 0.114 on the bytes at bits 16, 8 and
        // 0.
        const int brightness = static_cast<int>(
            0.299 * ((word >> 16) & 0xFF) + 0.587 * ((word >> 8) & 0xFF) + 0.114 * (word & 0xFF));
        brightest = std::max(brightest, brightness);
    }
    Check(ok && covered, "backdrop: covers the area");
    // The wheat's mean brightness is about 190: the backdrop stays near or below half of it.
    Check(brightest <= 110, "backdrop: darkened (brightest " + std::to_string(brightest) + ")");
    picture::Release(shown);
}

// A 24-bit BMP of 1-pixel black and white columns, width x height.
Bytes StripesBmp(int width, int height) {
    // Rows are rounded up to a multiple of 4 bytes; 64 pixels take 192 bytes, so no padding is
    // needed.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const unsigned size = 54 + static_cast<unsigned>(rowBytes * height);
    // Every byte starts at zero, so each pixel is black until it is set.
    Bytes bmp(size, 0);
    auto put = [&](size_t at, unsigned value, int count) {
        for (int i = 0; i < count; ++i) bmp[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<unsigned>(width), 4);
    put(22, static_cast<unsigned>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; x += 2) put(54 + y * rowBytes + x * 3, 0xFFFFFF, 3);
    return bmp;
}

// Reduced to half while drawn, the stripes become an even grey: smooth scaling, no dropped
// columns.
void CheckSmooth(const std::string& work) {
    const std::string path = work + "/stripes.bmp";
    WriteBytes(path, StripesBmp(64, 16));
    picture::Picture* shown = OpenPicture(path);
    Canvas canvas(32, 8);
    const bool drawn = shown != nullptr && picture::Decode(shown, 64, 16) &&
                       picture::Draw(shown, &canvas.dc, platform::Rect{0, 0, 32, 8});
    int darkest = 255;
    int lightest = 0;
    // Each output pixel covers one white and one black column, so smoothing gives about 128, while
    // a scaler that drops columns gives 0 or 255. The two columns at each edge are skipped.
    for (int x = 2; x < 30; ++x) {
        const int level = static_cast<int>(canvas.At(x, 4) & 0xFF);
        darkest = std::min(darkest, level);
        lightest = std::max(lightest, level);
    }
    Check(drawn && darkest >= 96 && lightest <= 160, "smooth: stripes halved to grey between " +
                                                         std::to_string(darkest) + " and " +
                                                         std::to_string(lightest));
    picture::Release(shown);
}

// EXIF in an APP1 segment: orientation 8, DateTime 2021-07-04 and DateTimeOriginal 2019-05-03.
Bytes ExifSegment() {
    // 'II' marks little-endian TIFF, 42 is its number, and the first IFD starts at offset 8. Every
    // offset below counts from this header.
    Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto u16 = [&](unsigned v) {
        tiff.insert(tiff.end(),
                    {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)});
    };
    auto u32 = [&](unsigned v) {
        tiff.insert(tiff.end(),
                    {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                     static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)});
    };
    auto entry = [&](unsigned tag, unsigned type, unsigned count, unsigned value) {
        u16(tag);
        u16(type);
        u32(count);
        u32(value);
    };
    // Three entries: 8 + 2 + 3*12 + 4 = 50, which is where the DateTime text goes.
    u16(3);
    // Tag 274 is Orientation, a short whose value 8 fits in the entry's value field.
    entry(274, 3, 1, 8);
    entry(306, 2, 20, 50);
    // Tag 34665 points at the Exif IFD, which begins after the 20 bytes of text: 50 + 20 = 70.
    entry(34665, 4, 1, 70);
    u32(0);
    // 19 characters plus the NUL make the 20 bytes the entry declares.
    for (char c : std::string("2021:07:04 10:00:00")) tiff.push_back(static_cast<unsigned char>(c));
    tiff.push_back(0);
    u16(1);
    // DateTimeOriginal (36867) has its text at 70 + 2 + 12 + 4 = 88.
    entry(36867, 2, 20, 88);
    u32(0);
    for (char c : std::string("2019:05:03 08:30:00")) tiff.push_back(static_cast<unsigned char>(c));
    tiff.push_back(0);
    // The segment length counts its own 2 bytes, "Exif" with its two zeros (6 bytes) and the TIFF
    // data, but not the marker.
    const size_t length = 2 + 6 + tiff.size();
    Bytes segment = {0xFF,
                     0xE1,
                     static_cast<unsigned char>(length >> 8),
                     static_cast<unsigned char>(length),
                     'E',
                     'x',
                     'i',
                     'f',
                     0,
                     0};
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    return segment;
}

void CheckExif(const std::string& folder, const std::string& work) {
    Bytes jpeg = ReadBytes(folder + "/夕焼け.jpg");
    const Bytes exif = ExifSegment();
    // Inserted right after the 2-byte start-of-image marker.
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
    const std::string path = work + "/dated.jpg";
    WriteBytes(path, jpeg);
    picture::Picture* shown = OpenPicture(path);
    int year = 0, month = 0, day = 0, width = 0, height = 0;
    // Both dates are present; only DateTimeOriginal's 2019-05-03 passes.
    const bool dated = shown != nullptr && picture::DateTaken(shown, year, month, day);
    Check(dated && year == 2019 && month == 5 && day == 3,
          "exif: date taken is DateTimeOriginal (" + std::to_string(year) + "-" +
              std::to_string(month) + "-" + std::to_string(day) + ")");
    if (shown != nullptr) picture::NaturalSize(shown, width, height);
    // Orientation 8 swaps the sides, so 440 x 330 is expected as 330 x 440.
    Check(width == 330 && height == 440, "exif: orientation 8 turns 440x330 to " +
                                             std::to_string(width) + "x" + std::to_string(height));
    picture::Release(shown);
    picture::Picture* plain = OpenPicture(folder + "/夕焼け.jpg");
    // The unmodified file must report no date.
    Check(plain != nullptr && !picture::DateTaken(plain, year, month, day),
          "exif: no date in a file without EXIF");
    picture::Release(plain);
}

// A broken file is refused by Open or by Decode, never shown, never a crash or a hang.
void CheckBroken(const std::string& folder, const std::string& work) {
    const Bytes jpeg = ReadBytes(folder + "/wheat-1600x1200.jpg");
    const Bytes png = ReadBytes(folder + "/sky.png");
    const Bytes gif = ReadBytes(folder + "/night.gif");
    const Bytes bmp = ReadBytes(folder + "/iris.bmp");
    Bytes huge = bmp;
    // The header claims 60000 x 60000 pixels.
    for (int at : {18, 22}) {
        // The BMP header holds the width at offset 18 and the height at 22, little-endian; each
        // becomes 0xEA60, which is 60000.
        huge[at] = 0x60;
        huge[at + 1] = 0xEA;
        huge[at + 2] = 0;
        huge[at + 3] = 0;
    }
    Bytes noise(4096);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<unsigned char>(i * 7919 >> 3);
    // The JPEG's quantisation and Huffman tables overwritten with noise.
    Bytes corrupt = jpeg;
    // Bytes 24..399 of the JPEG are replaced with noise.
    for (size_t i = 24; i < 400; ++i) corrupt[i] = noise[i];
    const std::string text = "これは画像ではありません。\n";
    struct Broken {
        const char* name;
        Bytes bytes;
    };
    // The cut files keep half their bytes; header-only keeps the first 600.
    const Broken cases[] = {
        {"cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2))},
        {"header-only.jpg", Bytes(jpeg.begin(), jpeg.begin() + 600)},
        {"scrambled.jpg", corrupt},
        {"cut.png", Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
        {"cut.gif", Bytes(gif.begin(), gif.begin() + static_cast<long>(gif.size() / 2))},
        {"cut.bmp", Bytes(bmp.begin(), bmp.begin() + static_cast<long>(bmp.size() / 2))},
        {"huge.bmp", huge},
        {"text.jpg", Bytes(text.begin(), text.end())},
        {"empty.jpg", Bytes()},
        {"noise.gif", noise},
    };
    for (const Broken& broken : cases) {
        const std::string path = work + "/" + broken.name;
        WriteBytes(path, broken.bytes);
        picture::Picture* shown = OpenPicture(path);
        const bool opened = shown != nullptr;
        // A file that opens must then fail to decode at 200 x 150. Either refusal passes, and the
        // line names which one it was.
        const bool decoded = opened && picture::Decode(shown, 200, 150);
        Check(!decoded, std::string("broken: ") + broken.name + " refused" +
                            (opened ? " by Decode" : " by Open"));
        picture::Release(shown);
    }
    // work is the working folder itself.
    Check(picture::OpenFile(work) == nullptr, "broken: a folder is no picture file");
    Check(picture::OpenFile(work + "/missing.jpg") == nullptr, "broken: a missing file");
}

// An uncompressed RGB TIFF of 4 x 2 pixels: a red row above a blue one.
Bytes RedOverBlueTiff() {
    // An 8-byte header and 24 bytes of pixels (4 x 2 x 3), so the IFD begins at 32.
    Bytes tiff = {'I', 'I', 42, 0, 32, 0, 0, 0};
    for (int i = 0; i < 4; ++i) tiff.insert(tiff.end(), {0xFF, 0, 0});
    for (int i = 0; i < 4; ++i) tiff.insert(tiff.end(), {0, 0, 0xFF});
    auto u16 = [&](unsigned v) {
        tiff.insert(tiff.end(),
                    {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)});
    };
    auto u32 = [&](unsigned v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    auto entry = [&](unsigned tag, unsigned type, unsigned count, unsigned value) {
        u16(tag);
        u16(type);
        u32(count);
        u32(value);
    };
    // Nine entries: 32 + 2 + 9*12 + 4 = 146, which is where the three bits-per-sample values go.
    u16(9);
    // Width (256) is 4 and height (257) is 2.
    entry(256, 3, 1, 4);
    entry(257, 3, 1, 2);
    // BitsPerSample (258) holds three shorts, too many for the value field, so it points at offset
    // 146.
    entry(258, 3, 3, 146);
    // Compression 1 means none.
    entry(259, 3, 1, 1);
    // PhotometricInterpretation 2 is RGB.
    entry(262, 3, 1, 2);
    // StripOffsets points at 8, just after the header. Entries 277, 278 and 279 give 3 samples per
    // pixel, 2 rows per strip and 24 bytes.
    entry(273, 4, 1, 8);
    entry(277, 3, 1, 3);
    entry(278, 3, 1, 2);
    entry(279, 4, 1, 24);
    u32(0);
    // The comma operator runs the three calls in order, writing 8, 8 and 8.
    u16(8), u16(8), u16(8);
    return tiff;
}

void CheckTiff(const std::string& work) {
    const std::string path = work + "/red-over-blue.tif";
    WriteBytes(path, RedOverBlueTiff());
    picture::Picture* shown = OpenPicture(path);
    if (shown == nullptr) {
        std::printf("---- red-over-blue.tif: not opened (no TIFF codec in this system's WIC?)\n");
        return;
    }
    int width = 0;
    int height = 0;
    picture::NaturalSize(shown, width, height);
    Canvas canvas(4, 2);
    const bool drawn = width == 4 && height == 2 && picture::Decode(shown, 4, 2) &&
                       picture::Draw(shown, &canvas.dc, platform::Rect{0, 0, 4, 2});
    // (1,0) lies in the top row and (2,1) in the bottom row; the tolerance is 2 per channel.
    Check(drawn && Near(canvas.At(1, 0), 0xFF0000, 2) && Near(canvas.At(2, 1), 0x0000FF, 2),
          "tiff: red over blue, " + Hex(canvas.At(1, 0)) + " over " + Hex(canvas.At(2, 1)));
    picture::Release(shown);
}

// A GIF of 2 x 1 pixels, the left one transparent (its colour white), the right one red.
Bytes TransparentGif() {
    return {'G',  'I',  'F',  '8',  '9', 'a', 2, 0, 1, 0, 0x80, 0, 0,  // screen, 2 colours
            0xFF, 0xFF, 0xFF, 0xFF, 0,   0,                            // white, red
            0x21, 0xF9, 4,    1,    0,   0,   0, 0,                    // index 0 transparent
            0x2C, 0,    0,    0,    0,   2,   0, 1, 0, 0,              // the image
            2,    2,    0x44, 0x0A, 0,                                 // clear, 0, 1, end
            0x3B};
}

void CheckTransparency(const std::string& work) {
    const std::string path = work + "/transparent.gif";
    WriteBytes(path, TransparentGif());
    picture::Picture* shown = OpenPicture(path);
    Canvas canvas(2, 1);
    const bool drawn = shown != nullptr && picture::Decode(shown, 2, 1) &&
                       picture::Draw(shown, &canvas.dc, platform::Rect{0, 0, 2, 1});
    // With tolerance 0, the transparent pixel must come out black, neither the sentinel nor the
    // palette's white, and its neighbour pure red.
    Check(drawn && Near(canvas.At(0, 0), 0x000000, 0) && Near(canvas.At(1, 0), 0xFF0000, 0),
          "transparency: over black, " + Hex(canvas.At(0, 0)) + " beside " + Hex(canvas.At(1, 0)));
    picture::Release(shown);
}

// A picture decoded on the prefetcher's worker thread (COM and WIC of its own) is drawn on
// this one; a changed file is not handed over.
void CheckPrefetch(const std::string& folder, const std::string& work) {
    auto prefetcher = std::make_unique<picture::Prefetcher>();
    // Set as current before any Prefetch, and cleared again before the unique_ptr destroys the
    // prefetcher at scope end.
    picture::Prefetcher::SetCurrent(prefetcher.get());
    auto quarter = [](int naturalWidth, int naturalHeight, int& width, int& height) {
        // Derives the target size from the natural size: 1600 x 1200 gives 400 x 300, the canvas
        // size below.
        width = naturalWidth / 4;
        height = naturalHeight / 4;
    };
    const std::string path = folder + "/wheat-1600x1200.jpg";
    picture::Prefetch(path, quarter, true);
    picture::Picture* shown = picture::TakePrefetched(path);
    Canvas canvas(400, 300);
    // No Decode comes first: the picture taken must already be decoded. (200,262) is the
    // quarter-size point standing for the wheat's (800,1050).
    Check(shown != nullptr && picture::Draw(shown, &canvas.dc, platform::Rect{0, 0, 400, 300}) &&
              Near(canvas.At(200, 262), 0xA07800, kTolerance),
          "prefetch: decoded on the worker, drawn here");
    picture::Release(shown);

    const std::string copy = work + "/changing.jpg";
    WriteBytes(copy, ReadBytes(path));
    picture::Prefetch(copy, quarter, false);
    Bytes longer = ReadBytes(path);
    // One extra byte makes the file differ from the one that was prefetched.
    longer.push_back(0);
    WriteBytes(copy, longer);
    shown = picture::TakePrefetched(copy);
    Check(shown == nullptr, "prefetch: a file changed after the prefetch is read again");
    picture::Release(shown);
    // Stop is given up to 2 seconds; false fails the check.
    Check(prefetcher->Stop(std::chrono::milliseconds(2000)), "prefetch: the worker ends");
    picture::Prefetcher::SetCurrent(nullptr);
}

// A Unix path from the build is reached through Wine's drive Z:.
std::string WindowsPath(std::string path) {
    // For example, "/tmp/s" becomes "Z:/tmp/s". Relative paths and drive paths pass through
    // unchanged.
    return !path.empty() && path[0] == '/' ? "Z:" + path : path;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: win_picture_check SAMPLES_FOLDER\n");
        return 2;
    }
    const std::string folder = WindowsPath(argv[1]);
    std::error_code error;
    // The error_code overloads keep failures in error instead of throwing.
    const std::filesystem::path work =
        std::filesystem::temp_directory_path(error) / ("vx-picture-" + std::to_string(std::rand()));
    std::filesystem::create_directories(work, error);
    // generic_string uses forward slashes, matching the "/" used to join paths here.
    const std::string workPath = work.generic_string();
    for (const Sample& sample : kSamples) CheckSample(folder, sample);
    CheckBackdrop(folder);
    CheckExif(folder, workPath);
    CheckSmooth(workPath);
    CheckTiff(workPath);
    CheckTransparency(workPath);
    CheckPrefetch(folder, workPath);
    CheckBroken(folder, workPath);
    // Removes the working folder and every file the cases wrote into it.
    std::filesystem::remove_all(work, error);
    std::printf("%d failed\n", g_failures);
    return g_failures == 0 ? 0 : 1;
}
