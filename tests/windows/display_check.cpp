// The Windows back end's surfaces and GDI drawing, checked on the real GDI under Wine: fills,
// copies, the blend, lost surfaces, rectangles, Japanese text in the faces the texts name, the
// sharp and the classic frame, and the present onto a window (pixel for pixel, scaled, and
// painted again). Exit code 0 when every case holds; each failing case prints what it saw.
// With a file name as argument, the text case's surface is also written there as a BMP.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/win32/gdi_objects.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_record.h"
#include "platform/win32/windows_api.h"

namespace {

namespace display = platform::display;
namespace gdi = platform::gdi;
using platform::Rect;

// Set from the first command-line argument. While it is null, JapaneseTextHasGlyphs writes no BMP.
const char* g_bmpPath = nullptr;

// Formats the raw colour value as six hex digits, in the byte order the value holds, for the
// failure messages.
std::string Hex(gdi::ColorRef color) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(color));
    return text;
}

// "" when the pixel is the colour, else what was there.
std::string Expect(display::Surface* surface, int x, int y, gdi::ColorRef want) {
    // Reads one pixel back through the display layer. The message names both values, so a failing
    // case shows what the surface held.
    gdi::ColorRef got = display::PixelAt(surface, x, y);
    if (got == want) return "";
    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + Hex(got) +
           ", not " + Hex(want) + "; ";
}

// Owns a device made without a window and every surface made from it. The destructor releases the
// surfaces before the device, so each case cleans up on every return path, early returns included.
struct Surfaces {
    display::Device* device = display::Create(nullptr);
    std::vector<display::Surface*> made;
    display::Surface* Make(int width, int height) {
        made.push_back(display::CreateOffscreen(device, width, height));
        return made.back();
    }
    ~Surfaces() {
        for (display::Surface* surface : made) display::Release(surface);
        display::Release(device);
    }
};

const gdi::ColorRef kRed = gdi::Rgb(255, 0, 0);
const gdi::ColorRef kBlue = gdi::Rgb(0, 0, 255);
const gdi::ColorRef kWhite = gdi::Rgb(255, 255, 255);

// The part rectangle reaches past the 64 x 48 surface. Clipped, it covers x 60..63 and y 40..47,
// so (59,47) keeps the red and the last pixel (63,47) turns blue.
std::string FillClips() {
    Surfaces s;
    display::Surface* surface = s.Make(64, 48);
    if (display::Width(surface) != 64 || display::Height(surface) != 48) return "wrong size";
    std::string error = Expect(surface, 5, 5, 0);  // a new surface is black
    display::BltColorFill(surface, nullptr, kRed);
    Rect part{60, 40, 100, 100};
    display::BltColorFill(surface, &part, kBlue);
    return error + Expect(surface, 59, 47, kRed) + Expect(surface, 60, 40, kBlue) +
           Expect(surface, 63, 47, kBlue);
}

std::string BltFastPlacesAndClips() {
    Surfaces s;
    display::Surface* from = s.Make(16, 16);
    display::Surface* to = s.Make(32, 32);
    display::BltColorFill(from, nullptr, kRed);
    // An 8 x 8 block placed at (28,4) would reach x 35 on a 32-wide surface. Only columns 28..31
    // and rows 4..11 get red, and (27,4) and (28,12), just outside, stay black.
    display::BltFast(to, 28, 4, from, Rect{0, 0, 8, 8});
    std::string error = Expect(to, 27, 4, 0) + Expect(to, 28, 4, kRed) + Expect(to, 31, 11, kRed) +
                        Expect(to, 28, 12, 0);
    // The same copy again after the source changed copies the change.
    display::BltColorFill(from, nullptr, kBlue);
    display::BltFast(to, 28, 4, from, Rect{0, 0, 8, 8});
    // Its left is 4 and its right is 2. A rectangle with its right before its left must be refused
    // with DDERR_INVALIDPARAMS and draw nothing, so (30,6) still shows the blue of the second
    // copy.
    if (display::BltFast(to, 0, 0, from, Rect{4, 4, 2, 2}) != display::DDERR_INVALIDPARAMS)
        error += "a turned rectangle was taken; ";
    return error + Expect(to, 30, 6, kBlue);
}

std::string BltScalesSmoothly() {
    Surfaces s;
    display::Surface* from = s.Make(4, 4);
    display::Surface* to = s.Make(40, 40);
    // Only columns 2 and 3 of the 4 x 4 source are white. Stretched tenfold onto 40 x 40, the left
    // edge stays black and the right edge white.
    Rect right{2, 0, 4, 4};
    display::BltColorFill(from, &right, kWhite);
    // Null rectangles take each whole surface, so this is a 4-to-40 stretch.
    display::Blt(to, nullptr, from, nullptr);
    std::string error = Expect(to, 1, 20, 0) + Expect(to, 38, 20, kWhite);
    // Smoothing leaves a grey between the halves.
    bool grey = false;
    // Scans row 20 across the seam near x 20. Any value that is neither black nor white shows
    // interpolation; a nearest-pixel stretch would give only the two.
    for (int x = 0; x < 40; ++x) {
        gdi::ColorRef pixel = display::PixelAt(to, x, 20);
        grey = grey || (pixel != 0 && pixel != kWhite);
    }
    return error + (grey ? "" : "no grey between the halves: not smoothed; ");
}

std::string BlendWeighsChannels() {
    Surfaces s;
    display::Surface* under = s.Make(20, 20);
    display::Surface* over = s.Make(20, 20);
    display::Surface* dest = s.Make(20, 20);
    display::BltColorFill(under, nullptr, kRed);
    display::BltColorFill(over, nullptr, kBlue);
    // The weight 64 is out of 256 and belongs to the over surface. Red gives 255*192/256 = 191.25,
    // read as 191; blue gives 255*64/256 = 63.75, read as 64. (12,2) lies outside the 10-wide
    // rectangle and stays black.
    display::BltBlend(dest, Rect{0, 0, 10, 20}, under, over, 64);
    std::string error = Expect(dest, 2, 2, gdi::Rgb(191, 0, 64)) + Expect(dest, 12, 2, 0);
    // Drawn on after the blend, outside its rectangle: the same blend again covers it.
    gdi::DeviceContext* dc = display::GetDC(dest);
    gdi::SelectObject(dc, gdi::GetStockObject(WHITE_BRUSH));
    // With NULL_PEN only the white brush paints, so the square at 14..17 is plain white.
    gdi::SelectObject(dc, gdi::GetStockObject(NULL_PEN));
    gdi::Rectangle(dc, 14, 14, 18, 18);
    display::ReleaseDC(dest, dc);
    error += Expect(dest, 15, 15, kWhite);
    // At weight 256 only the over surface counts, so the rectangle becomes pure blue. The check at
    // (15,15) expects the white square to be covered as well.
    display::BltBlend(dest, Rect{0, 0, 10, 20}, under, over, 256);
    return error + Expect(dest, 2, 2, kBlue) + Expect(dest, 15, 15, kBlue);
}

std::string LostUntilRestored() {
    Surfaces s;
    display::Surface* surface = s.Make(8, 8);
    display::BltColorFill(surface, nullptr, kRed);
    // Marks every surface of the device lost at once.
    display::MarkAllLost(s.device);
    std::string error;
    if (!display::IsLost(surface)) error += "not lost; ";
    if (display::BltColorFill(surface, nullptr, kBlue) != display::DDERR_SURFACELOST)
        error += "a fill of a lost surface did not fail; ";
    if (display::GetDC(surface) != nullptr) error += "a lost surface gave a DC; ";
    // Restore does not bring the content back: the earlier red fill is expected to read as black.
    display::Restore(surface);
    return error + Expect(surface, 3, 3, 0);
}

std::string RectangleOutlinesInside() {
    Surfaces s;
    display::Surface* surface = s.Make(40, 40);
    gdi::DeviceContext* dc = display::GetDC(surface);
    gdi::Object* brush = gdi::CreateSolidBrush(kBlue);
    // A 2-pixel solid pen. Drawn with the Rectangle below, the outline lies inside the 10..30 by
    // 10..20 box, whose right and bottom edges are exclusive.
    gdi::Object* pen = gdi::CreatePen(PS_SOLID, 2, kRed);
    gdi::SelectObject(dc, brush);
    gdi::SelectObject(dc, pen);
    // The outline takes columns 10, 11, 28 and 29 and rows 10, 11, 18 and 19. (12,12) is the first
    // brush pixel, and (30,19) lies past the right edge.
    gdi::Rectangle(dc, 10, 10, 30, 20);
    display::ReleaseDC(surface, dc);
    // The objects are deleted only after the DC is released, when nothing has them selected.
    gdi::DeleteObject(brush);
    gdi::DeleteObject(pen);
    return Expect(surface, 9, 10, 0) + Expect(surface, 10, 10, kRed) +
           Expect(surface, 11, 11, kRed) + Expect(surface, 12, 12, kBlue) +
           Expect(surface, 29, 19, kRed) + Expect(surface, 30, 19, 0) +
           Expect(surface, 27, 17, kBlue);
}

// Bright pixels in the rectangle, and a sum that tells one glyph's shape from another's.
struct Ink {
    // Counts the pixels whose low byte is above 128. White text on black is bright there.
    int pixels = 0;
    long long shape = 0;
};

Ink InkIn(display::Surface* surface, const Rect& area) {
    Ink ink;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            gdi::ColorRef pixel = display::PixelAt(surface, x, y);
            // Only the low byte is tested. The text is drawn white, so every byte is bright where
            // a glyph has ink.
            if ((pixel & 0xFF) > 128) {
                ++ink.pixels;
                // Each bright pixel adds 131 per column and 7 per row of its offset in the area,
                // so two glyphs with the same pixel count still differ when their ink sits in
                // different places.
                ink.shape += static_cast<long long>(x - area.left) * 131 + (y - area.top) * 7;
            }
        }
    }
    return ink;
}

gdi::LogFont FontOf(const char* face, int height) {
    gdi::LogFont font;
    font.lfHeight = height;
    // 128 is Win32's SHIFTJIS_CHARSET, which asks for a Japanese font.
    font.lfCharSet = 128;
    // Face names are copied as UTF-8 bytes. "ＭＳ ゴシック" takes 19 bytes, well below the limit.
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// Draws the text white on black in the face; returns its extent.
gdi::Size DrawLine(display::Surface* surface, const char* face, int height, const char* text, int x,
                   int y) {
    gdi::DeviceContext* dc = display::GetDC(surface);
    gdi::Object* font = gdi::CreateFontIndirect(FontOf(face, height));
    gdi::SelectObject(dc, font);
    // TRANSPARENT leaves the surface's black behind the glyphs, so InkIn sees only the ink.
    gdi::SetBkMode(dc, TRANSPARENT);
    gdi::SetTextColor(dc, kWhite);
    gdi::Size size;
    // A length of -1 measures up to the terminator. The extent is taken with the same selected
    // font, before drawing.
    gdi::GetTextExtentPoint32(dc, text, -1, &size);
    gdi::TextOut(dc, x, y, text, -1);
    display::ReleaseDC(surface, dc);
    // The font is deleted only after the DC is released, so it is no longer selected.
    gdi::DeleteObject(font);
    return size;
}

void SaveBmp(display::Surface* surface, const char* path) {
    int width = display::Width(surface);
    int height = display::Height(surface);
    // Rows are padded to a multiple of 4 bytes. 480 pixels take 1440 bytes; a width of 5 would
    // take 15 bytes, rounded up to 16.
    int rowBytes = (width * 3 + 3) & ~3;
    // 54 bytes of headers come before the pixels: 14 for the file header and 40 for the info
    // header.
    std::vector<unsigned char> file(54 + static_cast<size_t>(rowBytes) * height);
    // Writes a value little-endian, low byte first, as BMP fields are stored.
    auto put = [&file](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, static_cast<uint32_t>(file.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    // A positive height makes the rows bottom-up, which is why row y is written at height - 1 - y
    // below.
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < height; ++y) {
        size_t row = 54 + static_cast<size_t>(height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            gdi::ColorRef pixel = display::PixelAt(surface, x, y);
            // Each pixel takes three bytes: bits 16..23 of the colour first, then bits 8..15, then
            // the low byte.
            file[row + x * 3] = static_cast<unsigned char>(pixel >> 16);
            file[row + x * 3 + 1] = static_cast<unsigned char>(pixel >> 8);
            file[row + x * 3 + 2] = static_cast<unsigned char>(pixel);
        }
    }
    // A file that cannot be opened is skipped silently. The case's result does not depend on the
    // BMP.
    if (FILE* out = std::fopen(path, "wb")) {
        std::fwrite(file.data(), 1, file.size(), out);
        std::fclose(out);
    }
}

std::string JapaneseTextHasGlyphs() {
    Surfaces s;
    display::Surface* surface = s.Make(480, 120);
    std::string error;
    // Two different characters: a face without them would draw the same box twice.
    gdi::Size one = DrawLine(surface, "ＭＳ ゴシック", -32, "桜", 0, 0);
    // The negative height asks for a 32-pixel character height. Each character gets its own
    // 40-pixel column.
    gdi::Size two = DrawLine(surface, "ＭＳ ゴシック", -32, "写", 40, 0);
    Ink first = InkIn(surface, Rect{0, 0, 40, 40});
    Ink second = InkIn(surface, Rect{40, 0, 80, 40});
    // A 32-pixel character should be 24..40 wide and 30..48 high. The range leaves room for
    // different fonts' metrics.
    if (one.cx < 24 || one.cx > 40 || one.cy < 30 || one.cy > 48)
        error += "the extent " + std::to_string(one.cx) + " x " + std::to_string(one.cy) +
                 " is not a 32-pixel character's; ";
    // A fixed-pitch face gives both full-width characters the same width.
    if (two.cx != one.cx) error += "a fixed-pitch face gave two widths; ";
    if (first.pixels < 40 || second.pixels < 40) error += "little or no ink; ";
    // The same count and the same weighted sum mean identical ink, which is what one box drawn
    // twice gives.
    if (first.pixels == second.pixels && first.shape == second.shape)
        error += "two characters drew the same shape (no glyphs); ";
    DrawLine(surface, "ＭＳ ゴシック", -24, "写真の表示：桜と富士山 (ＭＳ ゴシック)", 0, 50);
    DrawLine(surface, "標準明朝", -24, "写真の表示：桜と富士山 (標準明朝)", 0, 84);
    // Rows 84..119 hold only the Mincho line. Fewer than 200 bright pixels there means that face
    // drew nothing.
    if (InkIn(surface, Rect{0, 84, 480, 120}).pixels < 200) error += "the Mincho line is empty; ";
    // Prints the installed face each requested name resolves to, to help read a failure. It does
    // not affect the result.
    std::printf("  faces: ＭＳ ゴシック -> %s, 標準明朝 -> %s\n",
                platform::win32::WideToUtf8(gdi::InstalledFace("ＭＳ ゴシック")).c_str(),
                platform::win32::WideToUtf8(gdi::InstalledFace("標準明朝")).c_str());
    // By now the surface holds both test characters and both lines.
    if (g_bmpPath != nullptr) SaveBmp(surface, g_bmpPath);
    return error;
}

std::string OpaqueTextFillsItsCell() {
    Surfaces s;
    display::Surface* surface = s.Make(200, 40);
    gdi::DeviceContext* dc = display::GetDC(surface);
    gdi::Object* font = gdi::CreateFontIndirect(FontOf("ＭＳ ゴシック", -20));
    gdi::SelectObject(dc, font);
    // OPAQUE fills the character cell with the background colour, so the cell is blue even where
    // no ink falls.
    gdi::SetBkMode(dc, OPAQUE);
    gdi::SetBkColor(dc, kBlue);
    gdi::SetTextColor(dc, kWhite);
    gdi::Size size;
    gdi::GetTextExtentPoint32(dc, "・ー・", -1, &size);
    gdi::TextOut(dc, 10, 10, "・ー・", -1);
    display::ReleaseDC(surface, dc);
    gdi::DeleteObject(font);
    // The cell spans x 10..10+cx-1. Its first and last columns at row 10 are blue, and the columns
    // just outside stay black.
    return Expect(surface, 10, 10, kBlue) + Expect(surface, 10 + size.cx - 1, 10, kBlue) +
           Expect(surface, 10 + size.cx, 10, 0) + Expect(surface, 9, 10, 0);
}

// A real window of the client size whose WM_PAINT shows what the display presented in it.
struct TestWindow {
    // The record the display presents into. Its hwnd is filled in once the window exists.
    platform::Window record{nullptr};
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_PAINT) {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            // Messages sent during CreateWindowExW arrive before the pointer is stored, so self
            // can be null there.
            auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
            display::PaintPresented(self != nullptr ? &self->record : nullptr, hwnd, dc);
            EndPaint(hwnd, &paint);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    TestWindow(int width, int height, const platform::window::Frame& frame) {
        // The class is registered once per process; later TestWindows reuse it.
        static bool registered = false;
        if (!registered) {
            WNDCLASSW type{};
            type.lpfnWndProc = Procedure;
            type.hInstance = GetModuleHandleW(nullptr);
            type.lpszClassName = L"VxDisplayCheck";
            RegisterClassW(&type);
            registered = true;
        }
        record.hwnd =
            CreateWindowExW(0, L"VxDisplayCheck", L"check", WS_POPUP | WS_VISIBLE, 0, 0, width,
                            height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        // Stores this so that Procedure can reach the record. The object must stay in place while
        // the window lives.
        SetWindowLongPtrW(record.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        record.frame = frame;
        record.clientWidth = frame.width;
        record.clientHeight = frame.height;
        // Handles the messages that creation queued, so the window is up before any check reads
        // it.
        Pump();
    }
    ~TestWindow() { DestroyWindow(record.hwnd); }
    static void Pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    // The colour the screen shows at a client pixel.
    gdi::ColorRef At(int x, int y) const {
        // Reads through the window's own DC, so it sees what the client area shows on screen, not
        // a surface.
        HDC dc = ::GetDC(record.hwnd);
        COLORREF pixel = GetPixel(dc, x, y);
        ::ReleaseDC(record.hwnd, dc);
        return pixel;
    }
};

// The show's surfaces for a window: the flipping primary's back buffer.
struct Show {
    // Made with no window; SetExclusive then ties it to the test window.
    display::Device* device = display::Create(nullptr);
    display::Surface* primary = nullptr;
    display::Surface* back = nullptr;
    Show(platform::Window* window, const platform::window::Frame& frame) {
        display::SetExclusive(device, window);
        // Sets 16 bits per pixel, which is why the classic case's colours come back in RGB565.
        display::SetDisplayMode(device, frame.width, frame.height, 16);
        primary = display::CreateFlippingPrimary(device);
        back = display::GetAttachedBackBuffer(primary);
    }
    ~Show() {
        // Released in the reverse order of creation, with the device last.
        display::Release(back);
        display::Release(primary);
        display::Release(device);
    }
};

std::string ExpectShown(const TestWindow& window, int x, int y, gdi::ColorRef want) {
    gdi::ColorRef got = window.At(x, y);
    if (got == want) return "";
    return "the window shows " + Hex(got) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
           "), not " + Hex(want) + "; ";
}

std::string SharpFrameHasDevicePixels() {
    platform::window::Frame frame = platform::window::FrameFor(1280, 720, {});
    TestWindow window(1280, 720, frame);
    Show show(&window.record, frame);
    if (show.back == nullptr) return "no back buffer";
    std::string error;
    // 854 logical pixels at 3:2 make 1281 device pixels across.
    if (display::Width(show.back) != 854 || !(display::RatioOf(show.back) == frame.ratio))
        error += "the back buffer is not the wide frame at 3:2; ";
    // The device area that reaches the screen, expected to be 1280 x 720 once the overhang is cut.
    Rect shown = display::ShownPixels(show.back);
    if (shown.right - shown.left != 1280 || shown.bottom - shown.top != 720)
        error += "the shown pixels are not the screen's; ";
    // Text at the device size: a 32-pixel line is 48 device pixels high, measured in logical
    // pixels all the same.
    gdi::Size size = DrawLine(show.back, "ＭＳ ゴシック", -32, "桜", 0, 0);
    if (size.cy < 30 || size.cy > 48) error += "the logical extent is not 32 pixels' ";
    display::BltColorFill(show.back, nullptr, kRed);
    Rect corner{0, 0, 1, 1};
    display::BltColorFill(show.back, &corner, kBlue);
    display::Present(show.back, &window.record);
    // The frame is 1281 device pixels wide: its overhang of one is cut at the right, and the
    // logical pixel (0, 0) is the device pixel (0, 0) alone.
    error += ExpectShown(window, 0, 0, kBlue) + ExpectShown(window, 1, 1, kRed) +
             ExpectShown(window, 1279, 719, kRed);
    return error;
}

std::string ClassicFrameIsScaledWithBars() {
    platform::window::Frame frame;  // 640 x 480 in 16-bit colour
    TestWindow window(500, 300, frame);
    Show show(&window.record, frame);
    if (show.back == nullptr) return "no back buffer";
    std::string error;
    display::BltColorFill(show.back, nullptr, gdi::Rgb(200, 100, 50));
    // 206, 101 and 49 are what 200, 100 and 50 become when reduced to 5, 6 and 5 bits and widened
    // again by repeating the top bits. For example, 200 keeps 25, and 25<<3 | 25>>2 = 206; 50
    // keeps 6, and 6<<3 | 6>>2 = 49.
    error += Expect(show.back, 5, 5, gdi::Rgb(206, 101, 49));  // as RGB565 shows it
    display::Present(show.back, &window.record);
    // 4:3 into 500 x 300: 400 x 300 in the middle, bars of 50 on each side.
    error += ExpectShown(window, 20, 150, 0) +
             ExpectShown(window, 250, 150, gdi::Rgb(206, 101, 49)) +
             ExpectShown(window, 480, 150, 0);
    // Painted over and shown again by WM_PAINT from the kept frame.
    HDC dc = ::GetDC(window.record.hwnd);
    RECT all{0, 0, 500, 300};
    // Covers the whole client in white, so only a repaint from the kept frame can bring the
    // picture back.
    FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::ReleaseDC(window.record.hwnd, dc);
    // FALSE keeps the background from being erased. UpdateWindow then sends WM_PAINT at once,
    // before the next read.
    InvalidateRect(window.record.hwnd, nullptr, FALSE);
    UpdateWindow(window.record.hwnd);
    return error + ExpectShown(window, 250, 150, gdi::Rgb(206, 101, 49)) +
           ExpectShown(window, 20, 150, 0);
}

// Halves round away from zero: 10*3/4 = 7.5 gives 8 and -7.5 gives -8, 5/2 = 2.5 gives 3, and a
// zero denominator gives -1.
std::string MulDivRounds() {
    struct Case {
        int number, numerator, denominator, want;
    } cases[] = {{10, 3, 4, 8}, {-10, 3, 4, -8}, {5, 1, 2, 3}, {-5, 1, 2, -3}, {7, 1, 0, -1}};
    std::string error;
    for (const Case& c : cases) {
        int got = gdi::MulDiv(c.number, c.numerator, c.denominator);
        if (got != c.want)
            error += "MulDiv(" + std::to_string(c.number) + ", " + std::to_string(c.numerator) +
                     ", " + std::to_string(c.denominator) + ") = " + std::to_string(got) + "; ";
    }
    return error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) g_bmpPath = argv[1];
    struct Case {
        const char* name;
        // Each case builds its own surfaces and returns its faults as text, which is empty for a
        // pass.
        std::function<std::string()> check;
    } cases[] = {
        {"a fill is clipped to the surface", FillClips},
        {"BltFast places the block and leaves out what falls outside", BltFastPlacesAndClips},
        {"Blt scales smoothly", BltScalesSmoothly},
        {"the blend weighs the channels and covers what was drawn after it", BlendWeighsChannels},
        {"a lost surface refuses copies until restored, then is black", LostUntilRestored},
        {"Rectangle fills with the brush and outlines inside with the pen",
         RectangleOutlinesInside},
        {"Japanese text in the texts' faces has glyphs", JapaneseTextHasGlyphs},
        {"opaque text fills its cell with the background colour", OpaqueTextFillsItsCell},
        {"the sharp frame's surfaces hold the screen's pixels", SharpFrameHasDevicePixels},
        {"the classic frame keeps RGB565 colours and is scaled with bars",
         ClassicFrameIsScaledWithBars},
        {"MulDiv rounds halves away from zero", MulDivRounds},
    };
    int failed = 0;
    for (const Case& c : cases) {
        // Cases run in table order, and a failure does not stop the later ones.
        std::string error = c.check();
        std::printf("%s: %s%s\n", error.empty() ? "ok  " : "FAIL", c.name,
                    error.empty() ? "" : (" - " + error).c_str());
        if (!error.empty()) ++failed;
    }
    std::printf("%d of %zu cases failed\n", failed, std::size(cases));
    return failed == 0 ? 0 : 1;
}
