// The full-screen show at the screen's own pixels: the logical frame for each screen, pictures
// and the wipe landing on their device pixels at fractional ratios, text without tinted
// fringes, and copies that carry only what changed.
#include <QPainter>
#include <QRegion>
#include <cstdlib>

#include "display/caption.h"
#include "display_fixture.h"
#include "platform/qt/kept_frame.h"
#include "platform/qt/window_registry.h"

namespace dd = platform::display;
namespace gdi = platform::gdi;
namespace window = platform::window;

namespace {

struct FrameCase {
    const char* name;
    int screenWidth, screenHeight;
    window::FrameOptions options;
    window::Frame frame;
};

const FrameCase kFrames[] = {
    {"hd_wide", 1920, 1080, {true, true}, {854, 480, 9, 4, true}},
    {"uhd_wide", 3840, 2160, {true, true}, {854, 480, 9, 2, true}},
    {"hd_four_by_three", 1920, 1080, {true, false}, {640, 480, 9, 4, true}},
    {"ultrawide", 2560, 1080, {true, true}, {1138, 480, 9, 4, true}},
    {"exact_four_by_three", 1024, 768, {true, true}, {640, 480, 8, 5, true}},
    // Narrower than 4:3: the width limits and the frame keeps 640 x 480 with bars above/below.
    {"five_by_four", 1280, 1024, {true, true}, {640, 480, 2, 1, true}},
    {"portrait", 1080, 1920, {true, true}, {640, 480, 27, 16, true}},
    // Classic: today's frame whatever the screen, and whatever WIDE says.
    {"classic", 1920, 1080, {false, true}, {640, 480, 1, 1, false}},
};

class FrameForScreen : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameForScreen, HasTheLogicalSizeAndRatio) {
    const FrameCase& c = GetParam();
    window::Frame frame = window::FrameFor(c.screenWidth, c.screenHeight, c.options);
    EXPECT_EQ(frame.width, c.frame.width);
    EXPECT_EQ(frame.height, c.frame.height);
    EXPECT_EQ(frame.ratio, c.frame.ratio);
    EXPECT_EQ(frame.fullColour, c.frame.fullColour);
}

INSTANTIATE_TEST_SUITE_P(Screens, FrameForScreen, ::testing::ValuesIn(kFrames),
                         [](const auto& info) { return std::string(info.param.name); });

// The show's full-screen set-up on a window whose frame is that of a screen of the size
// (StartSharp).
class SharpDisplayTest : public DisplayTest {
protected:
    // The device pixels of a logical rectangle of the show's surfaces.
    QRect Pixels(int x, int y, int width, int height) const {
        platform::Rect r =
            dd::DevicePixels(dd::RatioOf(DDBack), platform::Rect{x, y, x + width, y + height});
        return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }

    // Loads the picture into slot 0 and draws the whole slot onto the back surface.
    void Show(const std::string& path) {
        auto& rc = lpVInfo->rcPicture;
        ASSERT_EQ(DDLoadPicture(hWnd, 0, path.c_str(), &rc.x, &rc.y, &rc.width, &rc.height), 1);
        DDClearBack();
        DDDrawPicture(hWnd, 0, 0, 0, 0, 0, lpVInfo->nScrnWidth, lpVInfo->nScrnHeight);
    }

    std::string Compare(const QRect& box, vxtest::Colour colour, int tolerance,
                        const std::string& name) {
        return vxtest::CompareSolidPlacement(DDBack, box.x(), box.y(), box.width(), box.height(),
                                             colour, tolerance, name);
    }
};

const vxtest::Colour kRed{255, 0, 0};

struct Placement {
    int width, height;
    int x, y, cx, cy;
};

// Placements in the logical 640 x 480 frame, as the margins decide them.
const Placement kPlacements[] = {
    {320, 240, 160, 120, 320, 240},  // fits: centred, unscaled (in logical pixels)
    {1000, 700, 0, 16, 640, 448},    // width fitted
    {700, 600, 40, 0, 560, 480},     // height fitted
    {1300, 1000, 0, -6, 640, 492},   // width fitted, rows off the top and bottom
    {321, 241, 159, 119, 321, 241},  // odd margins truncate toward zero
};

struct Screen {
    const char* name;
    int width, height;  // k = 2.25 and 4.5 for the 640 x 480 frame
};

class SharpPlacementTest : public SharpDisplayTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(SharpPlacementTest, EveryEdgeLandsOnItsDevicePixel) {
    StartSharp(GetParam().width, GetParam().height, false);
    ASSERT_EQ(dd::Width(DDBack), 640);
    ASSERT_EQ(DDBack->image.format(), QImage::Format_RGB32);
    for (const Placement& c : kPlacements) {
        for (bool jpeg : {false, true}) {
            std::string name =
                std::to_string(c.width) + "x" + std::to_string(c.height) + (jpeg ? ".jpg" : ".bmp");
            SCOPED_TRACE(name);
            Show(Write(name, jpeg ? vxtest::SolidJpeg(c.width, c.height, kRed)
                                  : vxtest::SolidBmp(c.width, c.height, kRed)));
            const auto& rc = lpVInfo->rcPicture;
            EXPECT_EQ(QRect(rc.x, rc.y, rc.width, rc.height), QRect(c.x, c.y, c.cx, c.cy));
            EXPECT_EQ(Compare(Pixels(c.x, c.y, c.cx, c.cy), kRed, jpeg ? 40 : 0,
                              std::string("sharp-") + GetParam().name + "-" + name),
                      "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ratios, SharpPlacementTest,
                         ::testing::Values(Screen{"k2_25", 1920, 1080}, Screen{"k4_5", 3840, 2160}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WholeCase {
    const char* name;
    int screenWidth, screenHeight;
    int width, height;  // the photo's
    QRect pixels;       // where it lies on the back surface, in device pixels
};

// The wide frame (854 x 480 at 2.25 on HD, 4.5 on UHD, whose last column overhangs the screen
// by one device column on HD and three, one at the left, on UHD): photos larger than the frame
// are fitted whole by their smaller scale factor, their top and bottom rows on the screen, and
// nothing is larger than the screen's own pixels.
const WholeCase kWholeCases[] = {
    {"four_by_three_hd", 1920, 1080, 1600, 1200, QRect(240, 0, 1440, 1080)},
    {"three_by_two_hd", 1920, 1080, 1500, 1000, QRect(150, 0, 1620, 1080)},
    {"portrait_two_by_three_hd", 1920, 1080, 1000, 1500, QRect(600, 0, 720, 1080)},
    {"panorama_two_by_one_hd", 1920, 1080, 2000, 1000, QRect(0, 60, 1920, 960)},
    {"sixteen_by_nine_hd", 1920, 1080, 1600, 900, QRect(0, 0, 1920, 1080)},
    {"frame_sized_hd", 1920, 1080, 854, 480, QRect(0, 0, 1920, 1079)},
    {"small_at_natural_size_hd", 1920, 1080, 320, 240, QRect(600, 270, 720, 540)},
    {"four_by_three_uhd", 3840, 2160, 1600, 1200, QRect(481, 0, 2880, 2160)},
    {"sixteen_by_nine_uhd", 3840, 2160, 1920, 1080, QRect(1, 0, 3840, 2160)},
};

TEST_F(SharpDisplayTest, WideFramePhotosAreFittedWholeWithinTheScreen) {
    QSize screen;
    for (const WholeCase& c : kWholeCases) {
        SCOPED_TRACE(c.name);
        if (screen != QSize(c.screenWidth, c.screenHeight)) {
            DDReleaseFullScreen(hWnd);
            screen = QSize(c.screenWidth, c.screenHeight);
            StartSharp(c.screenWidth, c.screenHeight, true);
            ASSERT_EQ(lpVInfo->nScrnWidth, 854);
        }
        Show(Write("photo.bmp", vxtest::SolidBmp(c.width, c.height, kRed)));
        EXPECT_EQ(Compare(c.pixels, kRed, 0, std::string("whole-") + c.name), "");
        // The logical placement, which the wipe uncovers, holds the whole picture within the
        // frame.
        const auto& rc = lpVInfo->rcPicture;
        EXPECT_TRUE(Pixels(rc.x, rc.y, rc.width, rc.height).contains(c.pixels))
            << rc.x << ", " << rc.y << ", " << rc.width << ", " << rc.height;
        EXPECT_TRUE(QRect(0, 0, 854, 480).contains(QRect(rc.x, rc.y, rc.width, rc.height)));
    }
}

// A photo whose every pixel differs from its neighbours: column and row in its channels.
QImage PatternPhoto(int width, int height) {
    QImage photo(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < width; ++x) row[x] = qRgb(x & 0xFF, y & 0xFF, (x >> 8) * 16 + (y >> 8));
    }
    return photo;
}

TEST_F(SharpDisplayTest, PhotoOfTheScreensSizeIsShownPixelForPixel) {
    // HD overhangs the screen by one device column at the right, QHD (ratio 3) by two, one on
    // each side.
    for (QSize screen : {QSize(1920, 1080), QSize(2560, 1440)}) {
        SCOPED_TRACE(screen.width());
        StartSharp(screen.width(), screen.height(), true);
        QImage photo = PatternPhoto(screen.width(), screen.height());
        std::string path = dir / "screen.bmp";
        ASSERT_TRUE(photo.save(QString::fromStdString(path), "BMP"));
        Show(path);
        // What the present puts on a screen of that size.
        QImage shown(screen, QImage::Format_RGB32);
        QPainter painter(&shown);
        dd::ComposeFrame(painter, screen, DDBack->image);
        painter.end();
        EXPECT_TRUE(shown == photo) << vxtest::SaveFailureImages(shown, photo, "pixel-for-pixel");
        DDReleaseFullScreen(hWnd);
    }
}

TEST_F(SharpDisplayTest, WipeColumnsMeetWithoutGapsAtAFractionalRatio) {
    StartSharp(1920, 1080, false);
    Show(Write("a.bmp", vxtest::SolidBmp(320, 240, kRed)));
    const auto& rc = lpVInfo->rcPicture;
    // The wipe's column copy, slot 0 to slot 1, one logical column at a time.
    for (int column = 0; column < 101; ++column) {
        gdi::DeviceContext* to = dd::GetDC(lpPictureSlot[1].lpSurface);
        gdi::DeviceContext* from = dd::GetDC(lpPictureSlot[0].lpSurface);
        gdi::BitBlt(to, rc.x + column, rc.y, 1, rc.height, from, rc.x + column, rc.y, gdi::SRCCOPY);
        dd::ReleaseDC(lpPictureSlot[0].lpSurface, from);
        dd::ReleaseDC(lpPictureSlot[1].lpSurface, to);
    }
    platform::Rect whole{0, 0, 640, 480};
    ASSERT_EQ(dd::BltFast(DDBack, 0, 0, lpPictureSlot[1].lpSurface, whole), dd::DD_OK);
    EXPECT_EQ(Compare(Pixels(rc.x, rc.y, 101, rc.height), kRed, 0, "wipe-columns"), "");
}

// Every pixel of the area is a blend of white, black and grey alone: no colour of its own.
int TintedPixels(const QImage& image, const QRect& area, int tolerance) {
    int tinted = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            QRgb p = image.pixel(x, y);
            int spread =
                std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
            tinted += spread > tolerance;
        }
    }
    return tinted;
}

TEST_F(SharpDisplayTest, TextShowsOnlyItsColoursAndTheirBlends) {
    StartSharp(1920, 1080, true);
    // The idle screen's grey title on black, and a white caption with its black shadow over a
    // grey picture.
    DrawMessageText("◆■　Vellora－ＤＸ　■◆", 30, 100, 225, 128, 128, 128);
    QImage back = DDBack->image.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(TintedPixels(back, Pixels(90, 215, 500, 50), 0), 0)
        << vxtest::SaveFailureImages(back, back, "tinted-title");

    std::string path = Write("grey.bmp", vxtest::SolidBmp(854, 480, vxtest::Colour{90, 90, 90}));
    Show(path);
    std::vector<char*> list{path.data()};
    lpVInfo->lpPictureList = list.data();
    lpVInfo->nPictureCount = 1;
    lpVInfo->nPicturePos = 0;
    lpVInfo->nPrintFileName = 1;
    lpVInfo->cfFont.rgbColors = gdi::Rgb(255, 255, 255);
    DrawCaption();
    back = DDBack->image.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(TintedPixels(back, back.rect(), 0), 0)
        << vxtest::SaveFailureImages(back, back, "tinted-caption");
    lpVInfo->lpPictureList = nullptr;
    lpVInfo->nPictureCount = 0;
}

TEST_F(DisplayTest, ClassicFrameTextStaysWithinItsColourSteps) {
    StartFullScreen();
    ASSERT_EQ(DDBack->image.format(), QImage::Format_RGB16);
    DrawMessageText("◆■　Vellora－ＤＸ　■◆", 30, 100, 225, 128, 128, 128);
    QImage back = DDBack->image.convertToFormat(QImage::Format_RGB32);
    // RGB565 keeps 5 bits of red and blue, 6 of green: a grey may differ by one step (8 levels).
    EXPECT_EQ(TintedPixels(back, QRect(90, 215, 500, 50), 8), 0)
        << vxtest::SaveFailureImages(back, back, "tinted-classic");
}

// A window that keeps its frame as the show's windows do, and notes what of it each present
// really changed.
class RecordingWindow final : public platform::Window {
public:
    RecordingWindow() : Window(nullptr) {}
    void Show() override {}
    void Hide() override {}
    platform::Rect ClientScreenRect() override { return {}; }
    void Present(const QImage& back, const QRegion& changed) override {
        platform::window::KeptFrame::Change change = kept.Take(back, changed);
        regions.push_back(change.whole ? QRegion(back.rect()) : change.pixels);
    }
    platform::window::KeptFrame kept;
    std::vector<QRegion> regions;
};

int Area(const QRegion& region) {
    int area = 0;
    for (const QRect& rect : region) area += rect.width() * rect.height();
    return area;
}

TEST_F(SharpDisplayTest, PresentCarriesOnlyWhatReallyChanged) {
    StartSharp(1920, 1080, true);
    auto recorder = std::make_unique<RecordingWindow>();
    RecordingWindow& shown = *recorder;
    HWND shownWindow = platform::window::Register(std::move(recorder));
    platform::Rect whole{0, 0, lpVInfo->nScrnWidth, lpVInfo->nScrnHeight};
    dd::Surface* work = lpPictureSlot[1].lpSurface;
    ASSERT_EQ(dd::BltColorFill(lpPictureSlot[0].lpSurface, nullptr, gdi::Rgb(0, 0, 255)),
              dd::DD_OK);

    // A wipe turn: a column into the work surface, the work surface onto the back surface, the
    // same text drawn over it, the present. Turns after the first show the column alone.
    auto turn = [&](int column) {
        gdi::DeviceContext* to = dd::GetDC(work);
        gdi::DeviceContext* from = dd::GetDC(lpPictureSlot[0].lpSurface);
        gdi::BitBlt(to, column, 0, 1, 480, from, column, 0, gdi::SRCCOPY);
        dd::ReleaseDC(lpPictureSlot[0].lpSurface, from);
        dd::ReleaseDC(work, to);
        ASSERT_EQ(dd::BltFast(DDBack, 0, 0, work, whole), dd::DD_OK);
        DrawMessageText("FILE : a.jpg", 20, 10, 10, 255, 255, 255);
        ASSERT_EQ(dd::Present(DDBack, shownWindow), dd::DD_OK);
    };
    turn(0);
    ASSERT_EQ(shown.regions.size(), 1u);
    for (int column = 300; column < 303; ++column) turn(column);
    ASSERT_EQ(shown.regions.size(), 4u);
    for (size_t i = 1; i < shown.regions.size(); ++i) {
        QRect column = Pixels(299 + static_cast<int>(i), 0, 1, 480);
        EXPECT_EQ(shown.regions[i], QRegion(column)) << "turn " << i;
    }
    // The back surface got its column and the text's area again, not the whole work surface.
    QImage back = DDBack->image;
    EXPECT_EQ(back.pixelColor(Pixels(302, 0, 1, 1).topLeft()), QColor(0, 0, 255));
    EXPECT_EQ(back.pixelColor(Pixels(303, 0, 1, 1).topLeft()), QColor(0, 0, 0));

    // Nothing drawn since: the present hands the window nothing.
    ASSERT_EQ(dd::Present(DDBack, shownWindow), dd::DD_OK);
    EXPECT_EQ(shown.regions.size(), 4u);
    EXPECT_LT(Area(shown.regions.back()), 1080 * 4);
    // The window keeps the frame it was shown, whatever the back surface gets afterwards.
    ASSERT_EQ(dd::BltColorFill(DDBack, nullptr, gdi::Rgb(255, 0, 0)), dd::DD_OK);
    EXPECT_EQ(shown.kept.Image().pixelColor(Pixels(302, 0, 1, 1).topLeft()), QColor(0, 0, 255));
    platform::window::Destroy(shownWindow);
}

}  // namespace
