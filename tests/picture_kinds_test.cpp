// Photos as people keep them today: PNG, WebP, TIFF, HEIC and AVIF shown whole, upright and in
// sRGB, transparency over black; broken or oversized ones skipped. Fixtures are made by each
// kind's reference tools (ImageMagick, cwebp, img2webp, heif-enc, avifenc) from pictures Qt
// writes.
#include <QColorSpace>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "platform/picture.h"

namespace {

constexpr vxtest::Colour kBlack{0, 0, 0};
constexpr vxtest::Colour kRed{200, 40, 40};
constexpr vxtest::Colour kBlue{40, 40, 200};

class PictureKinds : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        platform::picture::SetMoreKinds(true);
        // 32-bit surfaces at 640 x 480, one pixel a logical pixel: colours are compared exactly.
        StartSharp(640, 480, false);
    }
    void TearDown() override {
        platform::picture::SetMoreKinds(true);
        DisplayTest::TearDown();
    }

    // Saves the image as PNG (with its colour space, when it has one) and returns the path.
    std::string SavePng(const std::string& name, const QImage& image) {
        std::string path = dir / name;
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG")) << name;
        return path;
    }

    // Runs a tool's command line with %in and %out replaced; the output's path.
    std::string Make(const std::string& command, const std::string& in, const std::string& out) {
        std::string line = command;
        for (auto [key, value] : {std::pair<std::string, std::string>{"%in", in}, {"%out", out}}) {
            for (size_t at = line.find(key); at != std::string::npos; at = line.find(key))
                line.replace(at, key.size(), "'" + value + "'");
        }
        EXPECT_EQ(std::system((line + " >/dev/null 2>&1").c_str()), 0) << line;
        return out;
    }

    // Loads the picture into slot 0; 1 when it is shown.
    int Show(const std::string& path, int& x, int& y, int& cx, int& cy) {
        return DDLoadPicture(hWnd, 0, path.c_str(), &x, &y, &cx, &cy);
    }
};

QImage Solid(int width, int height, vxtest::Colour colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(colour.r, colour.g, colour.b));
    return image;
}

// Left half in one colour, right half in the other.
QImage Halves(int width, int height, vxtest::Colour left, vxtest::Colour right) {
    QImage image = Solid(width, height, right);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, QColor(left.r, left.g, left.b));
    return image;
}

uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string BigEndian32(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// The PNG with an eXIf chunk of the EXIF block right after its header chunk.
std::string WithExifChunk(const std::string& png, const std::string& exif) {
    const size_t afterHeader = 8 + 25;  // the signature and the 13-byte IHDR chunk
    std::string chunk = "eXIf" + exif;
    return png.substr(0, afterHeader) + BigEndian32(static_cast<uint32_t>(exif.size())) + chunk +
           BigEndian32(Crc32(chunk)) + png.substr(afterHeader);
}

// The reference tools, each making a lossless file of its kind from a PNG.
struct Kind {
    const char* name;
    const char* file;
    const char* command;
};
const Kind kKinds[] = {
    {"PNG", "k.png", "cp %in %out"},
    {"WebP", "k.webp", "cwebp -quiet -lossless %in -o %out"},
    {"animated WebP", "k.webp", "img2webp -lossless %in %in -o %out"},
    {"TIFF", "k.tiff", "convert %in %out"},
    {"HEIC", "k.heic", "heif-enc -L -o %out %in"},
    {"AVIF", "k.avif", "avifenc -l %in %out"},
};

TEST_F(PictureKinds, EachKindShowsWholeInItsColours) {
    const std::string source = SavePng("source.png", Solid(64, 48, kRed));
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        std::string path = Make(kind.command, source, dir / kind.file);
        int x = 0, y = 0, cx = 0, cy = 0;
        ASSERT_EQ(Show(path, x, y, cx, cy), 1);
        EXPECT_EQ(std::vector<int>({x, y, cx, cy}), std::vector<int>({288, 216, 64, 48}));
        EXPECT_EQ(vxtest::CompareSolidPlacement(lpPictureSlot[0].lpSurface, 288, 216, 64, 48, kRed,
                                                3, std::string("kind-") + kind.file),
                  "");
    }
}

// A PNG of which the left half is fully transparent: that half shows black, not the colour its
// pixels hold.
TEST_F(PictureKinds, TransparencyIsLaidOverBlack) {
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(QColor(kRed.r, kRed.g, kRed.b));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 32; ++x) image.setPixelColor(x, y, QColor(255, 255, 255, 0));
    const std::string source = SavePng("alpha.png", image);
    for (const Kind& kind : {kKinds[0], kKinds[1], kKinds[5]}) {
        SCOPED_TRACE(kind.name);
        int x = 0, y = 0, cx = 0, cy = 0;
        ASSERT_EQ(Show(Make(kind.command, source, dir / kind.file), x, y, cx, cy), 1);
        EXPECT_EQ(
            vxtest::CompareLayout(lpPictureSlot[0].lpSurface, kBlack, {{320, 216, 32, 48, kRed}}, 3,
                                  std::string("alpha-") + kind.file),
            "");
    }
}

// Stored 64 x 32 with red on the left, each file says to turn it a quarter clockwise: shown
// 32 x 64 with red on top. A TIFF's orientation tag, a PNG's eXIf chunk and a WebP's EXIF chunk
// turn it; an AVIF's own rotation is applied once, and an EXIF orientation it also carries is
// not applied again.
TEST_F(PictureKinds, EachKindIsShownUpright) {
    const std::string source = SavePng("halves.png", Halves(64, 32, kRed, kBlue));
    // A TIFF-ordered EXIF block whose one entry is orientation 6 (turn a quarter clockwise).
    const std::string exif = dir / "exif.bin";
    const std::string turn("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 26);
    vxtest::WriteFile(exif, turn);
    Write("exif.png", WithExifChunk(vxtest::ReadFile(source), turn));
    struct Case {
        const char* name;
        const char* file;
        std::string command;
    } cases[] = {
        {"TIFF orientation tag", "u.tiff", "convert %in -orient RightTop %out"},
        {"PNG eXIf chunk", "u.png", "cp '" + (dir / "exif.png") + "' %out"},
        {"WebP EXIF chunk", "u.webp",
         "cwebp -quiet -lossless %in -o %out && webpmux -set exif '" + exif + "' %out -o %out"},
        {"AVIF rotation", "u.avif", "avifenc -l --irot 3 %in %out"},
        {"AVIF rotation with an EXIF orientation", "e.avif",
         "avifenc -l --irot 3 --exif '" + exif + "' %in %out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int x = 0, y = 0, cx = 0, cy = 0;
        ASSERT_EQ(Show(Make(c.command, source, dir / c.file), x, y, cx, cy), 1);
        EXPECT_EQ(std::vector<int>({cx, cy}), std::vector<int>({32, 64}));
        EXPECT_EQ(vxtest::CompareLayout(lpPictureSlot[0].lpSurface, kBlack,
                                        {{304, 208, 32, 32, kRed}, {304, 240, 32, 32, kBlue}}, 3,
                                        std::string("upright-") + c.file),
                  "");
    }
}

// JPEGs of every colour model the decoder takes, made by ImageMagick from a PNG: the colour
// comes out as stored (the CMYK one as Adobe's inverted ink, as Photoshop writes it).
TEST_F(PictureKinds, JpegOfEachColourModelShowsItsColour) {
    constexpr vxtest::Colour kColour{200, 60, 30};
    constexpr vxtest::Colour kGrey{120, 120, 120};
    const std::string colour = SavePng("colour.png", Solid(64, 48, kColour));
    const std::string grey = SavePng("grey.png", Solid(64, 48, kGrey));
    struct Case {
        const char* name;
        const std::string& source;
        const char* command;
        vxtest::Colour shown;
    } cases[] = {
        {"baseline YCbCr", colour, "convert %in -quality 100 %out", kColour},
        {"progressive", colour, "convert %in -quality 100 -interlace JPEG %out", kColour},
        {"greyscale", grey, "convert %in -quality 100 -colorspace Gray %out", kGrey},
        {"CMYK", colour, "convert %in -quality 100 -colorspace CMYK %out", kColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int x = 0, y = 0, cx = 0, cy = 0;
        ASSERT_EQ(Show(Make(c.command, c.source, dir / "model.jpg"), x, y, cx, cy), 1);
        EXPECT_EQ(vxtest::CompareSolidPlacement(lpPictureSlot[0].lpSurface, 288, 216, 64, 48,
                                                c.shown, 4, "jpeg-model"),
                  "");
    }
}

// A colour inside sRGB's gamut stored as Display P3 numbers is converted: P3 (200, 100, 50) is
// sRGB (215, 93, 31). From a PNG's ICC profile, and from an AVIF's nclx description (libheif
// reads both kinds of HEIF alike).
TEST_F(PictureKinds, WideGamutColoursAreConvertedToSrgb) {
    constexpr vxtest::Colour kP3{200, 100, 50};
    constexpr vxtest::Colour kShown{215, 93, 31};
    QImage tagged = Solid(64, 48, kP3);
    tagged.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const std::string untagged = SavePng("plain.png", Solid(64, 48, kP3));
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"PNG with a Display P3 profile", SavePng("p3.png", tagged)},
        {"AVIF with P3 primaries",
         Make("avifenc -l --cicp 12/13/0 %in %out", untagged, dir / "p3.avif")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int x = 0, y = 0, cx = 0, cy = 0;
        ASSERT_EQ(Show(c.path, x, y, cx, cy), 1);
        EXPECT_EQ(vxtest::CompareSolidPlacement(lpPictureSlot[0].lpSurface, 288, 216, 64, 48,
                                                kShown, 3, "p3"),
                  "");
    }
}

TEST_F(PictureKinds, BrokenAndOversizedFilesAreSkipped) {
    const std::string source = SavePng("big.png", Solid(640, 480, kRed));
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        std::string whole = vxtest::ReadFile(Make(kind.command, source, dir / kind.file));
        std::string path =
            Write(std::string("cut-") + kind.file, whole.substr(0, whole.size() / 2));
        platform::picture::Picture* lpPicture = nullptr;
        EXPECT_EQ(LoadPictureFromFile(path.c_str(), &lpPicture), 0);
        platform::picture::Release(lpPicture);
    }
    // A HEIC whose size box claims 60000 x 60000 pixels is refused before anything is decoded.
    std::string heic = vxtest::ReadFile(Make("heif-enc -L -o %out %in", source, dir / "s.heic"));
    size_t ispe = heic.find("ispe");
    ASSERT_NE(ispe, std::string::npos);
    const std::string claim("\0\0\xEA\x60\0\0\xEA\x60", 8);  // 60000 x 60000
    heic.replace(ispe + 8, 8, claim);
    std::string path = Write("claims.heic", heic);
    platform::picture::Picture* lpPicture = nullptr;
    EXPECT_EQ(LoadPictureFromFile(path.c_str(), &lpPicture), 0);
    platform::picture::Release(lpPicture);
}

// With the more kinds off, only BMP, JPEG and GIF content is shown, whatever the file's name.
TEST_F(PictureKinds, MoreKindsOffKeepsTheClassicKinds) {
    const std::string png = SavePng("p.png", Solid(64, 48, kRed));
    const std::string jpeg = Write("j.jpg", vxtest::SolidJpeg(64, 48, kRed));
    struct Case {
        bool more;
        std::string path;
        int loads;
    } cases[] = {
        {false, png, 0},
        {false, jpeg, 1},
        {true, png, 1},
        {true, jpeg, 1},
        {false, Write("png-named.jpg", vxtest::ReadFile(png)), 0},
        {true, Write("png-named.jpg", vxtest::ReadFile(png)), 1},
    };
    for (const Case& c : cases) {
        platform::picture::SetMoreKinds(c.more);
        platform::picture::Picture* lpPicture = nullptr;
        EXPECT_EQ(LoadPictureFromFile(c.path.c_str(), &lpPicture), c.loads)
            << c.path << " more kinds " << c.more;
        platform::picture::Release(lpPicture);
    }
}

}  // namespace
