// Copies of a slot onto the back surface with their clipping, the black clear, and the device
// context's drawing.
#include <QImage>
#include <filesystem>

#include "display_fixture.h"
#include "host/frame_loop.h"
#include "platform/qt/gdi_objects.h"

namespace dd = platform::display;
namespace gdi = platform::gdi;

namespace {

// Every pixel of the pattern tells where it came from: column in red and green, row in blue.
QRgb PatternAt(int x, int y) {
    // Red is the low byte of the column, green its high byte and blue the low byte of the row, so
    // pixel (300, 10) is qRgb(44, 1, 10).
    return qRgb(x & 0xFF, (x >> 8) & 0xFF, y & 0xFF);
}

void FillPattern(dd::Surface* surface) {
    for (int y = 0; y < surface->image.height(); ++y) {
        for (int x = 0; x < surface->image.width(); ++x)
            surface->image.setPixel(x, y, PatternAt(x, y));
    }
}

}  // namespace

class DisplayWindowTest : public DisplayTest {
protected:
    // The window set-up takes the screen's format, so the pattern survives exactly.
    void StartWindow() {
        lpVInfo->nRunMode = MODE_PREVIEW;
        ASSERT_EQ(DDInitWindow(hWnd), 1);
        ASSERT_EQ(DDCreatePictureSlots(hWnd, 2), 1);
        // At 16 bits the low bits of each pattern channel would be lost, and the exact image
        // comparison below could not pass.
        ASSERT_EQ(DDBack->image.depth(), 32) << "the offscreen screen is expected at 32 bits";
    }
};

TEST_F(DisplayWindowTest, DrawPictureClipsToTheArea) {
    StartWindow();
    FillPattern(lpPictureSlot[0].lpSurface);
    struct Case {
        const char* name;
        int dx, dy, left, top, right, bottom;
        QRect dest;     // where the copy lands on DDBack (empty: nothing drawn)
        QPoint source;  // the slot pixel that lands at dest's top-left
    };
    // left, top, right and bottom pick a block of slot 0, and dx, dy say where its top-left goes
    // on DDBack. In the first case the block starts at x = -10, so its first 10 columns fall off
    // and slot columns 10 to 639 land at 0 to 629, 630 wide. In the inner block, slot (10,
    // 20)-(110, 220) lands as 100 x 200 at (50, 60). The last four cases expect nothing drawn.
    const Case cases[] = {
        {"left of the area", -10, 0, 0, 0, 700, 480, QRect(0, 0, 630, 480), QPoint(10, 0)},
        {"right beyond the area", 100, 0, 0, 0, 640, 480, QRect(100, 0, 540, 480), QPoint(0, 0)},
        {"above the area", 0, -20, 0, 0, 640, 480, QRect(0, 0, 640, 460), QPoint(0, 20)},
        {"inner block", 50, 60, 10, 20, 110, 220, QRect(50, 60, 100, 200), QPoint(10, 20)},
        {"right before left", 0, 0, 300, 0, 200, 480, QRect(), QPoint()},
        {"bottom before top", 0, 0, 0, 300, 640, 200, QRect(), QPoint()},
        {"starts past the right edge", 700, 0, 0, 0, 640, 480, QRect(), QPoint()},
        {"equal edges", 5, 5, 40, 40, 40, 40, QRect(), QPoint()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing before each case keeps the previous case's copy from showing where this one
        // expects black.
        ASSERT_EQ(DDClearBack(), dd::DD_OK);
        DDDrawPicture(hWnd, 0, c.dx, c.dy, c.left, c.top, c.right, c.bottom);
        QImage expected(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                expected.setPixel(x, y,
                                  c.dest.contains(x, y)
                                      ? PatternAt(x - c.dest.left() + c.source.x(),
                                                  y - c.dest.top() + c.source.y())
                                      : qRgb(0, 0, 0));
            }
        }
        // Converted to the expected image's format so the comparison looks at the pixels.
        QImage actual = DDBack->image.convertToFormat(QImage::Format_RGB32);
        if (actual != expected) {
            // On a mismatch both images are written under the temporary folder; ADD_FAILURE does
            // not stop the loop, so the remaining cases still run.
            std::string base =
                (std::filesystem::temp_directory_path() / "vx-pixel-failures").string();
            std::filesystem::create_directories(base);
            base += std::string("/draw-") + c.name;
            actual.save(QString::fromStdString(base + "-actual.png"));
            expected.save(QString::fromStdString(base + "-expected.png"));
            ADD_FAILURE() << "DDBack differs; saved " << base << "-actual.png and -expected.png";
        }
    }
}

TEST_F(DisplayTest, ClearBackBlackensTheClientArea) {
    StartFullScreen();
    // Filled white first, so a clear that did nothing would show; the zero-sized placement with
    // tolerance 0 expects every pixel black.
    DDBack->image.fill(Qt::white);
    EXPECT_EQ(DDClearBack(), dd::DD_OK);
    EXPECT_EQ(vxtest::CompareSolidPlacement(DDBack, 0, 0, 0, 0, {}, 0, "clear-back"), "");
}

TEST_F(DisplayTest, ContextDrawsRectanglesTextAndCopies) {
    StartFullScreen();
    dd::Surface* surface = lpPictureSlot[1].lpSurface;
    gdi::DeviceContext* dc = dd::GetDC(surface);
    ASSERT_NE(dc, nullptr);
    // The context's horizontal resolution is expected to equal the screen's vertical DPI.
    EXPECT_EQ(gdi::GetDeviceCaps(dc, gdi::LOGPIXELSX), gdi::ScreenDpiY());

    // Rectangle: brush inside, the pen's outline on the edge pixels, nothing beyond right-1.
    gdi::Object* brush = gdi::CreateSolidBrush(gdi::Rgb(0, 0, 255));
    gdi::Object* pen = gdi::CreatePen(gdi::PS_SOLID, 2, gdi::Rgb(255, 0, 0));
    gdi::Object* oldBrush = gdi::SelectObject(dc, brush);
    gdi::Object* oldPen = gdi::SelectObject(dc, pen);
    EXPECT_TRUE(gdi::Rectangle(dc, 10, 10, 30, 20));
    gdi::SelectObject(dc, oldBrush);
    gdi::SelectObject(dc, oldPen);
    gdi::DeleteObject(brush);
    gdi::DeleteObject(pen);

    // Text: opaque fills its whole cell with the background colour; transparent does not.
    gdi::LogFont logFont{};
    // A negative height asks for 24-pixel characters, which is why the text's extent is expected
    // to be at least 24 high.
    logFont.lfHeight = -24;
    std::strcpy(logFont.lfFaceName, "ＭＳ ゴシック");
    gdi::Object* font = gdi::CreateFontIndirect(logFont);
    gdi::Object* oldFont = gdi::SelectObject(dc, font);
    gdi::Size extent;
    // With a length of -1 the whole text is measured, as the comparison with its first character
    // alone expects.
    ASSERT_TRUE(gdi::GetTextExtentPoint32(dc, "写真.jpg", -1, &extent));
    gdi::Size shorter;
    gdi::GetTextExtentPoint32(dc, "写", -1, &shorter);
    EXPECT_GT(extent.cx, shorter.cx);
    EXPECT_GE(extent.cy, 24);
    gdi::SetTextColor(dc, gdi::Rgb(255, 255, 255));
    gdi::SetBkColor(dc, gdi::Rgb(0, 255, 0));
    // SetBkMode returns the mode it replaces, so this also checks that a new context starts
    // opaque.
    EXPECT_EQ(gdi::SetBkMode(dc, gdi::OPAQUE), gdi::OPAQUE);
    gdi::TextOut(dc, 100, 100, "写真.jpg", -1);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    gdi::TextOut(dc, 100, 300, "写真.jpg", -1);
    gdi::SelectObject(dc, oldFont);
    gdi::DeleteObject(font);
    dd::ReleaseDC(surface, dc);

    auto at = [&](int x, int y) { return dd::PixelAt(surface, x, y); };
    // With a 2-pixel pen the outline covers (10, 10) and (11, 11), and the last column and row
    // drawn are right-1 and bottom-1; column 30 keeps the surface's black.
    EXPECT_EQ(at(10, 10), gdi::Rgb(255, 0, 0));
    EXPECT_EQ(at(11, 11), gdi::Rgb(255, 0, 0));
    EXPECT_EQ(at(20, 15), gdi::Rgb(0, 0, 255));
    EXPECT_EQ(at(29, 19), gdi::Rgb(255, 0, 0));
    EXPECT_EQ(at(30, 15), gdi::Rgb(0, 0, 0));
    int green = 0;
    int white = 0;
    int whiteBelow = 0;
    int greenBelow = 0;
    // The counts cover each text cell: the opaque one must be mostly green with some white glyph
    // pixels, and the transparent one must have no green at all.
    for (int y = 0; y < extent.cy; ++y) {
        for (int x = 0; x < extent.cx; ++x) {
            green += at(100 + x, 100 + y) == gdi::Rgb(0, 255, 0);
            white += at(100 + x, 100 + y) == gdi::Rgb(255, 255, 255);
            greenBelow += at(100 + x, 300 + y) == gdi::Rgb(0, 255, 0);
            whiteBelow += at(100 + x, 300 + y) == gdi::Rgb(255, 255, 255);
        }
    }
    EXPECT_GT(green, extent.cx * extent.cy / 2);
    EXPECT_GT(white, 20);
    EXPECT_EQ(greenBelow, 0);
    EXPECT_GT(whiteBelow, 20);
    // Just past the opaque cell the surface is still black, so the background fill stays inside
    // the measured extent.
    EXPECT_EQ(at(100 + extent.cx + 1, 100), gdi::Rgb(0, 0, 0));

    // BitBlt copies a block from one surface's context to another's.
    gdi::DeviceContext* from = dd::GetDC(surface);
    gdi::DeviceContext* to = dd::GetDC(lpPictureSlot[0].lpSurface);
    // A 40 x 40 block from slot 1's origin covers the rectangle drawn above: its blue interior
    // arrives at (20, 15), and (39, 39), outside the rectangle, stays black.
    EXPECT_TRUE(gdi::BitBlt(to, 0, 0, 40, 40, from, 0, 0, gdi::SRCCOPY));
    dd::ReleaseDC(lpPictureSlot[0].lpSurface, to);
    dd::ReleaseDC(surface, from);
    EXPECT_EQ(dd::PixelAt(lpPictureSlot[0].lpSurface, 20, 15), gdi::Rgb(0, 0, 255));
    EXPECT_EQ(dd::PixelAt(lpPictureSlot[0].lpSurface, 39, 39), gdi::Rgb(0, 0, 0));
}

TEST(GdiFonts, WindowsFacesMapToInstalledOnes) {
    const std::pair<const char*, const char*> faces[] = {
        {"ＭＳ ゴシック", "IPAGothic"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},
        {"標準明朝", "IPAMincho"},
        {"MS UI Gothic", "IPAPGothic"},
        {"IPAMincho", "IPAMincho"},
        {"No Such Face", "IPAGothic"},
        {"", "IPAGothic"},
    };
    // An installed face keeps its name; an unknown or empty one falls back to IPAGothic.
    for (const auto& [face, installed] : faces)
        EXPECT_STREQ(gdi::MapFaceName(face), installed) << face;
}
