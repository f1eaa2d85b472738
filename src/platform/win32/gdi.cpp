// Fonts, brushes and pens as the Parts make them, device contexts of windows, and the
// context's settings, on GDI.
#include "platform/gdi.h"

#include "platform/win32/device_context.h"
#include "platform/win32/display_internal.h"
#include "platform/win32/gdi_objects.h"
#include "platform/win32/window_record.h"
#include "platform/win32/windows_api.h"

namespace platform::gdi {

// Only the GDI objects made on demand are freed; the record is released by DeleteObject.
Object::~Object() {
    if (hfont != nullptr) ::DeleteObject(hfont);
    if (hbrush != nullptr) ::DeleteObject(hbrush);
}

HBRUSH BrushOf(Object* object) {
    if (object->hbrush == nullptr) {
        ColorRef color = object->color;
        // ColorRef keeps red in the low byte: 0x0000FF80 gives red 0x80, green 0xFF, blue 0.
        object->hbrush = ::CreateSolidBrush(RGB(color & 0xFF, (color >> 8) & 0xFF, color >> 16));
    }
    return object->hbrush;
}

void Drew(DeviceContext* dc, const Rect& deviceRect) {
    // Contexts without pixels keep no drawn area.
    if (dc == nullptr || dc->bits == nullptr) return;
    // Clipped to the bitmap first, so drawn never reaches past the surface.
    Rect clipped = display::Intersect(deviceRect, Rect{0, 0, dc->width, dc->height});
    dc->drawn = display::Unite(dc->drawn, clipped);
}

Object* CreateFontIndirect(const LogFont& logFont) {
    auto* font = new Object(Object::Kind::Font);
    font->font = logFont;
    // Forcing the last character to NUL cuts a face name that fills the array without a
    // terminator.
    font->font.lfFaceName[LF_FACESIZE - 1] = '\0';
    return font;
}

Object* CreateSolidBrush(ColorRef color) {
    auto* brush = new Object(Object::Kind::Brush);
    brush->color = color;
    return brush;
}

Object* CreatePen(int style, int width, ColorRef color) {
    auto* pen = new Object(Object::Kind::Pen);
    // Any style other than PS_NULL is drawn solid, and a width of 0 or less becomes 1.
    pen->penStyle = style == PS_NULL ? PS_NULL : PS_SOLID;
    pen->penWidth = width < 1 ? 1 : width;
    pen->color = color;
    return pen;
}

Object* GetStockObject(int index) {
    auto make = [](Object::Kind kind, ColorRef color, int penStyle) {
        auto* object = new Object(kind);
        object->color = color;
        object->penStyle = penStyle;
        // stock makes DeleteObject skip these, so they live for the process.
        object->stock = true;
        return object;
    };
    // Made once and kept for the whole process, as shared objects are.
    static Object* const whiteBrush = make(Object::Kind::Brush, Rgb(255, 255, 255), PS_SOLID);
    static Object* const blackBrush = make(Object::Kind::Brush, Rgb(0, 0, 0), PS_SOLID);
    static Object* const nullBrush = make(Object::Kind::Brush, 0, PS_NULL);
    static Object* const whitePen = make(Object::Kind::Pen, Rgb(255, 255, 255), PS_SOLID);
    static Object* const blackPen = make(Object::Kind::Pen, Rgb(0, 0, 0), PS_SOLID);
    static Object* const nullPen = make(Object::Kind::Pen, 0, PS_NULL);
    switch (index) {
        case WHITE_BRUSH:
            return whiteBrush;
        case BLACK_BRUSH:
            return blackBrush;
        case NULL_BRUSH:
            return nullBrush;
        case WHITE_PEN:
            return whitePen;
        case BLACK_PEN:
            return blackPen;
        case NULL_PEN:
            return nullPen;
        default:
            return nullptr;
    }
}

void DeleteObject(Object* object) {
    if (object != nullptr && !object->stock) delete object;
}

DeviceContext* GetDC(Window* window) {
    HWND hwnd = window != nullptr ? window->hwnd : nullptr;
    // A null window asks for the screen's context.
    HDC hdc = ::GetDC(hwnd);
    if (hdc == nullptr) return nullptr;
    // A window's context measures; only a surface's context has pixels to draw on.
    auto* dc = new DeviceContext();
    dc->hdc = hdc;
    dc->window = hwnd;
    return dc;
}

void ReleaseDC(Window* /*window*/, DeviceContext* dc) {
    if (dc == nullptr) return;
    ::ReleaseDC(dc->window, dc->hdc);
    delete dc;
}

// Only records the choice on the context and returns the earlier one, or null when none was
// chosen; the GDI objects are selected at draw time.
Object* SelectObject(DeviceContext* dc, Object* object) {
    if (dc == nullptr || object == nullptr) return nullptr;
    Object** slot = nullptr;
    switch (object->kind) {
        case Object::Kind::Font:
            slot = &dc->font;
            break;
        case Object::Kind::Brush:
            slot = &dc->brush;
            break;
        case Object::Kind::Pen:
            slot = &dc->pen;
            break;
    }
    Object* previous = *slot;
    *slot = object;
    return previous;
}

int GetDeviceCaps(DeviceContext* dc, int index) {
    // Every index but the two resolutions reports 0.
    if (index != LOGPIXELSX && index != LOGPIXELSY) return 0;
    // The screen's logical resolution (every DC reports the screen's), as font sizes follow it.
    HDC screen = dc != nullptr ? dc->hdc : ::GetDC(nullptr);
    int dpi = screen != nullptr ? ::GetDeviceCaps(screen, index) : 0;
    if (dc == nullptr && screen != nullptr) ::ReleaseDC(nullptr, screen);
    // A failed query falls back to 96.
    return dpi > 0 ? dpi : 96;
}

ColorRef SetTextColor(DeviceContext* dc, ColorRef color) {
    if (dc == nullptr) return 0;
    COLORREF previous = ::SetTextColor(dc->hdc, color);
    // CLR_INVALID is reported as 0.
    return previous == CLR_INVALID ? 0 : previous;
}

ColorRef SetBkColor(DeviceContext* dc, ColorRef color) {
    if (dc == nullptr) return 0;
    COLORREF previous = ::SetBkColor(dc->hdc, color);
    return previous == CLR_INVALID ? 0 : previous;
}

int SetBkMode(DeviceContext* dc, int mode) {
    // Modes other than TRANSPARENT and OPAQUE are refused with 0.
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return ::SetBkMode(dc->hdc, mode);
}

int MulDiv(int number, int numerator, int denominator) {
    return ::MulDiv(number, numerator, denominator);
}

}  // namespace platform::gdi
