// Device contexts, fonts and brushes: the drawing vocabulary the show uses on its surfaces.
#pragma once

#include <cstdint>

namespace platform {
struct Window;
}

namespace platform::gdi {

// Colours are 0x00BBGGRR: red in the low byte, as the settings file stores them.
using ColorRef = uint32_t;
constexpr ColorRef Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<ColorRef>(r) | (static_cast<ColorRef>(g) << 8) |
           (static_cast<ColorRef>(b) << 16);
}

constexpr int LF_FACESIZE = 32;

// The largest font height, either sign, in pixels: a caption twice the height of the 480-line
// frame is already more than any screen shows, and beyond it the size arithmetic could overflow.
// A larger height is drawn at this one.
constexpr int kMaxFontHeight = 1000;

// A font description. The height follows the usual sign rule: negative is the character
// height in pixels, positive the cell height, 0 a default size.
struct LogFont {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};

// The font-choice record kept beside the caption font; only its colour is used.
struct ChooseFont {
    uint32_t lStructSize = 0;
    Window* hwndOwner = nullptr;
    void* hDC = nullptr;
    LogFont* lpLogFont = nullptr;
    int32_t iPointSize = 0;
    uint32_t Flags = 0;
    ColorRef rgbColors = 0;
    intptr_t lCustData = 0;
    void* lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
    void* hInstance = nullptr;
    char* lpszStyle = nullptr;
    uint16_t nFontType = 0;
    int32_t nSizeMin = 0;
    int32_t nSizeMax = 0;
};

struct Object;  // a font, brush or pen
struct DeviceContext;

struct Size {
    int cx = 0;
    int cy = 0;
};

enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : int { PS_SOLID = 0, PS_NULL = 5 };
enum : int {
    WHITE_BRUSH = 0,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8
};
enum : uint32_t { SRCCOPY = 0x00CC0020 };

// Makes a font from its description; never fails (a missing face is matched at drawing time).
Object* CreateFontIndirect(const LogFont& logFont);
// A solid brush of one colour.
Object* CreateSolidBrush(ColorRef color);
// A pen of the style (PS_SOLID or PS_NULL), width in pixels and colour.
Object* CreatePen(int style, int width, ColorRef color);
// One of the shared stock brushes and pens (nullptr for an unknown index); never freed.
Object* GetStockObject(int index);
// Frees a font, brush or pen made here; nullptr and stock objects are ignored.
void DeleteObject(Object* object);

// A device context of the window, or of the screen for nullptr. Release it with ReleaseDC.
DeviceContext* GetDC(Window* window);
void ReleaseDC(Window* window, DeviceContext* dc);

// Selects a font, brush or pen into the context and returns the one of the same kind it
// replaces (nullptr when none was selected).
Object* SelectObject(DeviceContext* dc, Object* object);

enum : int { LOGPIXELSX = 88, LOGPIXELSY = 90 };
// Logical resolution in dots per inch: the screen's when a display is open, else 96.
int GetDeviceCaps(DeviceContext* dc, int index);

// Text colour, background colour and background mode (TRANSPARENT or OPAQUE); each returns the
// previous setting (0 for a missing context).
ColorRef SetTextColor(DeviceContext* dc, ColorRef color);
ColorRef SetBkColor(DeviceContext* dc, ColorRef color);
int SetBkMode(DeviceContext* dc, int mode);

// Draws UTF-8 text with the selected font, its cell's top-left corner at (x, y), in the text
// colour; an opaque background fills the cell first. length < 0: up to the terminator.
bool TextOut(DeviceContext* dc, int x, int y, const char* text, int length);
// Width and height of the text's cell in the selected font.
bool GetTextExtentPoint32(DeviceContext* dc, const char* text, int length, Size* size);

// Fills left..right-1 x top..bottom-1 with the selected brush and outlines it inside with the
// selected pen.
bool Rectangle(DeviceContext* dc, int left, int top, int right, int bottom);
// Copies a width x height block from (sx, sy) of the source to (x, y) of the destination,
// unscaled (only SRCCOPY); parts outside either context are left out.
bool BitBlt(DeviceContext* dest, int x, int y, int width, int height, DeviceContext* source, int sx,
            int sy, uint32_t rop);

// number * numerator / denominator rounded to the nearest integer (halves away from zero);
// -1 when the denominator is 0.
int MulDiv(int number, int numerator, int denominator);

}  // namespace platform::gdi
