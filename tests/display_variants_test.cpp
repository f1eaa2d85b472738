// The picture files real folders hold, each decoded and placed; broken ones refused with the
// slot left as it was.
#include <QBuffer>
#include <QImage>
#include <cstdlib>
#include <random>

#include "display_fixture.h"

namespace {

const vxtest::Colour kGreen{0, 255, 0};
const vxtest::Colour kBlue{0, 0, 255};

// A CMYK JPEG made by ImageMagick from an RGB one; empty when ImageMagick is missing.
std::string CmykJpeg(const vxtest::TempDir& dir) {
    std::string rgb = dir / "rgb-source.jpg";
    std::string cmyk = dir / "cmyk-made.jpg";
    vxtest::WriteFile(rgb, vxtest::SolidJpeg(200, 150, kGreen));
    vxtest::Child child = vxtest::Spawn({"/usr/bin/convert", rgb, "-colorspace", "CMYK", cmyk});
    // A failed conversion or an absent output file both give the empty string, which the caller
    // takes as "no CMYK case" rather than as a picture to load.
    if (child.Wait() != 0 || !vxtest::FileExists(cmyk)) return {};
    return vxtest::ReadFile(cmyk);
}

}  // namespace

// Each variant is a 200 x 150 green picture in another file encoding, so the load must give one
// placement and one colour for all of them.
TEST_F(DisplayTest, PictureVariantsOfRealFoldersArePlaced) {
    StartFullScreen();
    using vxtest::BmpKind;
    struct Variant {
        const char* name;
        std::string bytes;
    };
    std::vector<Variant> variants = {
        {"core-3x-24bit.bmp", vxtest::SolidBmpVariant(BmpKind::Core24, 200, 150, kGreen)},
        {"palette-8bit.bmp", vxtest::SolidBmpVariant(BmpKind::Palette8, 200, 150, kGreen)},
        {"v4-32bit.bmp", vxtest::SolidBmpVariant(BmpKind::V4Bits32, 200, 150, kGreen)},
        {"v5-32bit.bmp", vxtest::SolidBmpVariant(BmpKind::V5Bits32, 200, 150, kGreen)},
        {"rle8.bmp", vxtest::SolidBmpVariant(BmpKind::Rle8, 200, 150, kGreen)},
        {"top-down.bmp", vxtest::SolidBmpVariant(BmpKind::TopDown24, 200, 150, kGreen)},
        {"device-independent.dib", vxtest::SolidBmp(200, 150, kGreen)},
        {"progressive.jpg", vxtest::ProgressiveJpeg(200, 150, kGreen)},
        {"with-thumbnail.jpg", vxtest::WithEmbeddedThumbnail(vxtest::SolidJpeg(200, 150, kGreen),
                                                             vxtest::SolidJpeg(16, 12, kBlue))},
        {"animated.gif", vxtest::SolidGif(200, 150, kGreen, false, 3)},
    };
    std::string cmyk = CmykJpeg(dir);
    // The CMYK case is added only when the tool made one; the expectation below still reports its
    // absence as a failure while every other variant runs.
    if (!cmyk.empty()) variants.push_back({"cmyk.jpg", cmyk});
    EXPECT_FALSE(cmyk.empty()) << "ImageMagick's convert made no CMYK JPEG";
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        std::string path = Write(variant.name, variant.bytes);
        int x = 0, y = 0, cx = 0, cy = 0;
        ASSERT_EQ(DDLoadPicture(hWnd, 0, path.c_str(), &x, &y, &cx, &cy), 1);
        // The picture is centred in the 640 x 480 frame: (640 − 200) / 2 = 220 and (480 − 150) / 2
        // = 165, with the size unscaled.
        EXPECT_EQ(x, 220);
        EXPECT_EQ(y, 165);
        // The embedded 16 x 12 blue thumbnail must not be taken for the picture: a thumbnail
        // decode would give a different size here and blue pixels below.
        EXPECT_EQ(cx, 200);
        EXPECT_EQ(cy, 150);
        // The animated GIF shows its first frame (green; the later ones are magenta).
        EXPECT_EQ(vxtest::CompareSolidPlacement(lpPictureSlot[0].lpSurface, 220, 165, 200, 150,
                                                kGreen, 40, std::string("variant-") + variant.name),
                  "");
    }
}

TEST_F(DisplayTest, InterlacedGifRowsLandInTheirPlaces) {
    StartFullScreen();
    std::string path = Write("interlaced.gif", vxtest::SolidGif(200, 160, kGreen, true));
    int x = 0, y = 0, cx = 0, cy = 0;
    ASSERT_EQ(DDLoadPicture(hWnd, 0, path.c_str(), &x, &y, &cx, &cy), 1);
    // A 200 x 160 picture lands at (480 − 160) / 2 = 160 from the top, and its columns span 220 to
    // 419, so column 320 lies inside it.
    ASSERT_EQ(y, 160);
    for (int row = 0; row < 160; ++row) {
        // An interlaced GIF stores its rows in pass order, so rows placed in file order would mix
        // magenta into the green top half and green into the bottom.
        platform::gdi::ColorRef expected =
            row < 80 ? platform::gdi::Rgb(0, 255, 0) : platform::gdi::Rgb(255, 0, 255);
        ASSERT_EQ(platform::display::PixelAt(lpPictureSlot[0].lpSurface, 320, y + row), expected)
            << "row " << row;
    }
}

TEST_F(DisplayTest, BrokenPicturesAreRefusedAndLeaveTheSlot) {
    StartFullScreen();
    std::string good = Write("good.bmp", vxtest::SolidBmp(100, 80, kBlue));
    std::string jpeg = vxtest::SolidJpeg(300, 200, kGreen);
    std::string random(4096, '\0');
    std::mt19937 generator(7);
    // A fixed seed gives the same 4096 bytes on every run, so a failure can be reproduced.
    for (char& byte : random) byte = static_cast<char>(generator());
    struct Broken {
        const char* name;
        std::string bytes;
    };
    const Broken broken[] = {
        {"zero.jpg", ""},
        {"truncated.jpg", jpeg.substr(0, jpeg.size() * 2 / 3)},
        {"truncated-with-thumbnail.jpg",
         [&] {
             std::string whole =
                 vxtest::WithEmbeddedThumbnail(jpeg, vxtest::SolidJpeg(16, 12, kBlue));
             return whole.substr(0, whole.size() - 10);  // cut inside the last scan
         }()},
        {"scan-cut.jpg", jpeg.substr(0, jpeg.size() - 10)},
        {"header-only.jpg", jpeg.substr(0, 200)},
        {"random.jpg", random},
        {"huge-claim.gif", vxtest::GifClaimingSize(60000, 60000)},
        {"text.bmp", "BM this is not a bitmap at all"},
        {"truncated.bmp", vxtest::SolidBmp(300, 200, kGreen).substr(0, 5000)},
    };
    for (const Broken& file : broken) {
        SCOPED_TRACE(file.name);
        int x = 0, y = 0, cx = 0, cy = 0;
        // The good picture is reloaded before each broken file, so the slot holds a known picture,
        // name and placement to compare against.
        ASSERT_EQ(DDLoadPicture(hWnd, 0, good.c_str(), &x, &y, &cx, &cy), 1);
        std::string path = Write(file.name, file.bytes);
        // Seeding the outputs with 1 to 4 and packing them into 1234 shows that a refused load
        // writes none of them.
        int ox = 1, oy = 2, ocx = 3, ocy = 4;
        EXPECT_EQ(DDLoadPicture(hWnd, 0, path.c_str(), &ox, &oy, &ocx, &ocy), 0);
        EXPECT_EQ(ox * 1000 + oy * 100 + ocx * 10 + ocy, 1234);
        EXPECT_STREQ(lpPictureSlot[0].szFileName, good.c_str());
        // The 100 x 80 blue picture sits at (640 − 100) / 2 = 270 and (480 − 80) / 2 = 200, as it
        // did before the refused load.
        EXPECT_EQ(vxtest::CompareSolidPlacement(lpPictureSlot[0].lpSurface, 270, 200, 100, 80,
                                                kBlue, 8, std::string("broken-") + file.name),
                  "");
    }
    int x = 0, y = 0, cx = 0, cy = 0;
    // A missing file and a folder path are refused like broken contents.
    EXPECT_EQ(DDLoadPicture(hWnd, 0, (dir / "missing.jpg").c_str(), &x, &y, &cx, &cy), 0);
    EXPECT_EQ(DDLoadPicture(hWnd, 0, dir.path().c_str(), &x, &y, &cx, &cy), 0);
}

TEST_F(DisplayTest, WholeFileReadFailsOnMissingFilesAndFolders) {
    HGLOBAL hGlobal = nullptr;
    std::string path = Write("data.bin", std::string(100000, 'x'));
    ASSERT_EQ(LoadFileToHGlobal(path.c_str(), &hGlobal), 1);
    // The handle's size is the whole file's, 100000 bytes, not one buffered chunk of it.
    EXPECT_EQ(platform::picture::FileSize(hGlobal), 100000);
    platform::picture::CloseFile(hGlobal);
    EXPECT_EQ(LoadFileToHGlobal((dir / "none").c_str(), &hGlobal), 0);
    // A failed read must leave the handle null, for a missing file and for a folder alike.
    EXPECT_EQ(hGlobal, nullptr);
    EXPECT_EQ(LoadFileToHGlobal(dir.path().c_str(), &hGlobal), 0);
    EXPECT_EQ(hGlobal, nullptr);
}
