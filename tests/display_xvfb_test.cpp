// The real show windows on a real X server: the full-screen window scales the back surface to
// the screen with black bars, the preview's child window fills the pane of another program's
// window. Qt runs once per process, so the X part runs in a child process of this program.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "display_fixture.h"
#include "host/frame_loop.h"
#include "support/xvfb.h"

// Xlib after Qt: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace dd = platform::display;

namespace {

// The colour of one pixel of an X window as 0xRRGGBB, or -1 when it cannot be read.
long XPixel(unsigned long window, int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return -1;
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    long pixel = image != nullptr ? static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFF) : -1;
    if (image != nullptr) XDestroyImage(image);
    XCloseDisplay(display);
    return pixel;
}

unsigned long ScreenRoot() {
    Display* display = XOpenDisplay(nullptr);
    unsigned long root = DefaultRootWindow(display);
    XCloseDisplay(display);
    return root;
}

std::string Hex(long colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%06lX", colour);
    return text;
}

// Saves what the window shows (for a failed check) and returns the file's path.
std::string SaveScreenshot(unsigned long window, const std::string& name) {
    Display* display = XOpenDisplay(nullptr);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    XImage* image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    QImage shot(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; image != nullptr && y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            shot.setPixel(x, y, 0xFF000000 | (XGetPixel(image, x, y) & 0xFFFFFF));
        }
    }
    if (image != nullptr) XDestroyImage(image);
    XCloseDisplay(display);
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "vx-pixel-failures";
    std::filesystem::create_directories(folder);
    std::string path = (folder / (name + "-actual.png")).string();
    shot.save(QString::fromStdString(path));
    return path;
}

// Waits, letting Qt paint, until every listed pixel of the window has its colour; on a
// timeout saves what the window shows and names the first pixel that differs.
::testing::AssertionResult ShowsColours(unsigned long window,
                                        std::vector<std::pair<QPoint, long>> expected,
                                        const std::string& name) {
    bool shown = vxtest::WaitUntil([&] {
        QCoreApplication::processEvents();
        for (const auto& [point, colour] : expected) {
            if (XPixel(window, point.x(), point.y()) != colour) return false;
        }
        return true;
    });
    if (shown) return ::testing::AssertionSuccess();
    for (const auto& [point, colour] : expected) {
        long seen = XPixel(window, point.x(), point.y());
        if (seen != colour) {
            return ::testing::AssertionFailure()
                   << "at (" << point.x() << ", " << point.y() << ") expected " << Hex(colour)
                   << ", seen " << Hex(seen) << "; saved " << SaveScreenshot(window, name);
        }
    }
    return ::testing::AssertionFailure()
           << "the pixels flickered; saved " << SaveScreenshot(window, name);
}

}  // namespace

TEST(DisplayXvfb, RealWindowsShowTheBackSurface) {
    vxtest::Xvfb xvfb("1280x720x24");
    ASSERT_TRUE(xvfb.ok()) << "Xvfb did not start";
    vxtest::Child child =
        vxtest::Spawn({vxtest::SelfExecutable(), "--gtest_also_run_disabled_tests",
                       "--gtest_filter=DisplayXvfbChild.*"},
                      {{"DISPLAY", xvfb.display()}, {"QT_QPA_PLATFORM", "xcb"}});
    EXPECT_EQ(child.Wait(std::chrono::seconds(60)), 0);
}

TEST(DisplayXvfbChild, DISABLED_FullScreenScalesWithBlackBars) {
    ASSERT_TRUE(platform::qt::EnsureApplication());
    InitVInfo();
    HWND hWnd = platform::window::CreateFullScreen(nullptr, "Vellora-DX", kClassic);
    ASSERT_NE(hWnd, nullptr);
    GetVInfo()->hWnd = hWnd;
    ASSERT_EQ(DDInitFullScreen(hWnd), 1);
    platform::window::Show(hWnd);
    platform::window::ShowCursor(false);
    ASSERT_EQ(dd::BltColorFill(DDBack, nullptr, platform::gdi::Rgb(0, 0, 255)), dd::DD_OK);
    PresentBackSurface(hWnd);
    // 640 x 480 on 1280 x 720: 960 x 720 in the middle, 160 black columns at each side.
    unsigned long root = ScreenRoot();
    EXPECT_TRUE(ShowsColours(root,
                             {{QPoint(100, 360), 0x000000},
                              {QPoint(165, 5), 0x0000FF},
                              {QPoint(640, 360), 0x0000FF},
                              {QPoint(1115, 715), 0x0000FF},
                              {QPoint(1200, 360), 0x000000}},
                             "xvfb-full-screen-blue"));
    ASSERT_EQ(dd::BltColorFill(DDBack, nullptr, platform::gdi::Rgb(0, 255, 0)), dd::DD_OK);
    PresentBackSurface(hWnd);
    PresentBackSurface(hWnd);  // unchanged: the screen keeps showing it
    EXPECT_TRUE(ShowsColours(root, {{QPoint(640, 360), 0x00FF00}, {QPoint(100, 360), 0x000000}},
                             "xvfb-full-screen-green"));
    platform::window::ShowCursor(true);
    DDReleaseFullScreen(hWnd);
    platform::window::Destroy(hWnd);
}

TEST(DisplayXvfbChild, DISABLED_PreviewFillsThePaneOfAForeignWindow) {
    ASSERT_TRUE(platform::qt::EnsureApplication());
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    unsigned long pane = XCreateSimpleWindow(display, DefaultRootWindow(display), 40, 30, 200, 150,
                                             0, 0, WhitePixel(display, DefaultScreen(display)));
    XMapWindow(display, pane);
    XSync(display, False);

    InitVInfo();
    VINFO* lpVInfo = GetVInfo();
    lpVInfo->nRunMode = MODE_PREVIEW;
    ASSERT_TRUE(
        platform::window::ForeignClientSize(pane, lpVInfo->nScrnWidth, lpVInfo->nScrnHeight));
    ASSERT_EQ(lpVInfo->nScrnWidth, 200);
    ASSERT_EQ(lpVInfo->nScrnHeight, 150);
    HWND hWnd =
        platform::window::CreateChild(nullptr, pane, lpVInfo->nScrnWidth, lpVInfo->nScrnHeight);
    ASSERT_NE(hWnd, nullptr);
    lpVInfo->hWnd = hWnd;
    ASSERT_EQ(DDInitWindow(hWnd), 1);
    EXPECT_EQ(dd::Width(DDBack), 200);
    platform::window::Show(hWnd);
    ASSERT_EQ(dd::BltColorFill(DDBack, nullptr, platform::gdi::Rgb(255, 0, 0)), dd::DD_OK);
    platform::Rect corner{150, 100, 200, 150};
    ASSERT_EQ(dd::BltColorFill(DDBack, &corner, platform::gdi::Rgb(0, 0, 255)), dd::DD_OK);
    PresentBackSurface(hWnd);
    EXPECT_TRUE(ShowsColours(pane,
                             {{QPoint(1, 1), 0xFF0000},
                              {QPoint(100, 75), 0xFF0000},
                              {QPoint(149, 99), 0xFF0000},
                              {QPoint(150, 100), 0x0000FF},
                              {QPoint(199, 149), 0x0000FF}},
                             "xvfb-preview"));
    PresentBackSurface(hWnd);  // unchanged: the pane keeps showing it
    ASSERT_EQ(dd::BltColorFill(DDBack, &corner, platform::gdi::Rgb(0, 255, 0)), dd::DD_OK);
    PresentBackSurface(hWnd);
    EXPECT_TRUE(ShowsColours(pane, {{QPoint(100, 75), 0xFF0000}, {QPoint(175, 125), 0x00FF00}},
                             "xvfb-preview-changed"));
    DDReleaseWindow();
    platform::window::Destroy(hWnd);
    XDestroyWindow(display, pane);
    XCloseDisplay(display);
}
