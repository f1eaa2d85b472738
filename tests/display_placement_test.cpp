// Pictures placed on a 640 x 480 slot: natural size when they fit, else the side with the
// larger halved overflow fitted; black everywhere else.
#include "display_fixture.h"

namespace {

struct PlacementCase {
    int width, height;
    int x, y, cx, cy;
};

const PlacementCase kPlacements[] = {
    {320, 240, 160, 120, 320, 240},  // fits: centred, unscaled
    {1000, 700, 0, 16, 640, 448},    // width overflows more: width fitted
    {700, 600, 40, 0, 560, 480},     // height overflows more: height fitted
    {1300, 1000, 0, -6, 640, 492},   // width fitted; 6 rows fall off top and bottom
    {641, 480, 0, 0, 641, 480},      // a margin of -1 halves to 0: fits, last column cut
    {321, 241, 159, 119, 321, 241},  // odd margins truncate toward zero
    {640, 480, 0, 0, 640, 480},      // exactly the area
};

enum class Format { Bmp, Jpeg, Gif };
const char* const kFormatNames[] = {"bmp", "jpg", "gif"};

std::string Fixture(Format format, int width, int height, vxtest::Colour colour) {
    switch (format) {
        case Format::Bmp:
            return vxtest::SolidBmp(width, height, colour);
        case Format::Jpeg:
            return vxtest::SolidJpeg(width, height, colour);
        case Format::Gif:
            return vxtest::SolidGif(width, height, colour);
    }
    return {};
}

const vxtest::Colour kRed{255, 0, 0};

}  // namespace

TEST_F(DisplayTest, PicturesArePlacedByTheirMarginsInEveryFormat) {
    StartFullScreen();
    for (Format format : {Format::Bmp, Format::Jpeg, Format::Gif}) {
        for (const PlacementCase& c : kPlacements) {
            std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + "." +
                               kFormatNames[static_cast<int>(format)];
            SCOPED_TRACE(name);
            std::string path = Write(name, Fixture(format, c.width, c.height, kRed));
            auto& rc = lpVInfo->rcPicture;
            rc = {-1, -1, -1, -1};
            ASSERT_EQ(DDLoadPicture(hWnd, 0, path.c_str(), &rc.x, &rc.y, &rc.width, &rc.height), 1);
            EXPECT_EQ(rc.x, c.x);
            EXPECT_EQ(rc.y, c.y);
            EXPECT_EQ(rc.width, c.cx);
            EXPECT_EQ(rc.height, c.cy);
            EXPECT_STREQ(lpPictureSlot[0].szFileName, path.c_str());
            // JPEG's colour error and RGB565's steps stay well inside this tolerance.
            EXPECT_EQ(vxtest::CompareSolidPlacement(lpPictureSlot[0].lpSurface, c.x, c.y, c.cx,
                                                    c.cy, kRed, 40, "placement-" + name),
                      "");
        }
    }
}

TEST_F(DisplayTest, EmptyPathLoadsNothingAndSucceeds) {
    StartFullScreen();
    std::string path = Write("a.bmp", vxtest::SolidBmp(100, 100, kRed));
    int x = 0, y = 0, cx = 0, cy = 0;
    ASSERT_EQ(DDLoadPicture(hWnd, 0, path.c_str(), &x, &y, &cx, &cy), 1);
    int ox = 7, oy = 7, ocx = 7, ocy = 7;
    EXPECT_EQ(DDLoadPicture(hWnd, 0, "", &ox, &oy, &ocx, &ocy), 1);
    EXPECT_EQ(ox + oy + ocx + ocy, 28);
    EXPECT_STREQ(lpPictureSlot[0].szFileName, path.c_str());
    EXPECT_EQ(vxtest::CompareSolidPlacement(lpPictureSlot[0].lpSurface, 270, 190, 100, 100, kRed, 8,
                                            "empty-path"),
              "");
}

TEST_F(DisplayTest, ReloadingFromTheSlotsOwnNameKeepsIt) {
    StartFullScreen();
    std::string path = Write("own.gif", vxtest::SolidGif(200, 100, kRed));
    int x = 0, y = 0, cx = 0, cy = 0;
    ASSERT_EQ(DDLoadPicture(hWnd, 0, path.c_str(), &x, &y, &cx, &cy), 1);
    ASSERT_EQ(DDLoadPicture(hWnd, 0, lpPictureSlot[0].szFileName, &x, &y, &cx, &cy), 1);
    EXPECT_STREQ(lpPictureSlot[0].szFileName, path.c_str());
    EXPECT_EQ(x, 220);
    EXPECT_EQ(y, 190);
}

TEST_F(DisplayTest, OrientationTagStandsThePictureUpright) {
    StartFullScreen();
    const vxtest::Colour kBlue{0, 0, 255};
    // Stored 400 x 300, left half red and right half blue; orientation 6 turns it 90 degrees
    // clockwise, so upright it is 300 x 400 with red on top.
    std::string path = Write("phone.jpg", vxtest::OrientedJpeg(400, 300, kRed, kBlue, 6));
    int x = 0, y = 0, cx = 0, cy = 0;
    ASSERT_EQ(DDLoadPicture(hWnd, 0, path.c_str(), &x, &y, &cx, &cy), 1);
    EXPECT_EQ(x, 170);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(cx, 300);
    EXPECT_EQ(cy, 400);
    auto colourAt = [&](int px, int py) {
        return platform::display::PixelAt(lpPictureSlot[0].lpSurface, px, py);
    };
    platform::gdi::ColorRef top = colourAt(320, 100);
    platform::gdi::ColorRef bottom = colourAt(320, 380);
    EXPECT_GT(top & 0xFF, 200u) << std::hex << top;
    EXPECT_GT((bottom >> 16) & 0xFF, 200u) << std::hex << bottom;
}

TEST_F(DisplayTest, LargeJpegIsFittedAndOrientedAtReducedDecode) {
    StartFullScreen();
    const vxtest::Colour kBlue{0, 0, 255};
    // 4000 x 3000 stored, orientation 8 (turned 90 degrees counter-clockwise): upright 3000 x
    // 4000 with the blue half on top; decoded at 1/4 size before the final scale.
    std::string path = Write("big.jpg", vxtest::OrientedJpeg(4000, 3000, kRed, kBlue, 8));
    int x = 0, y = 0, cx = 0, cy = 0;
    ASSERT_EQ(DDLoadPicture(hWnd, 0, path.c_str(), &x, &y, &cx, &cy), 1);
    EXPECT_EQ(cx, 360);
    EXPECT_EQ(cy, 480);
    platform::gdi::ColorRef top = platform::display::PixelAt(lpPictureSlot[0].lpSurface, 320, 100);
    platform::gdi::ColorRef bottom =
        platform::display::PixelAt(lpPictureSlot[0].lpSurface, 320, 380);
    EXPECT_GT((top >> 16) & 0xFF, 200u) << std::hex << top;
    EXPECT_GT(bottom & 0xFF, 200u) << std::hex << bottom;
}
