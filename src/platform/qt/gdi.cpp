/*
 * Device contexts and drawing objects for the Qt platform, with the shapes of the GDI calls.
 * Fonts, brushes and pens are heap Objects tagged by kind. SelectObject puts one into the
 * context's slot for its kind and returns the one it replaced. DeleteObject frees any object
 * except the stock ones, which GetStockObject makes once and shares. Resolution comes from the
 * primary screen's logical DPI, or 96 when there is no application, no screen or no positive
 * value.
 */
#include "platform/gdi.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/qt/gdi_objects.h"
#include "platform/qt/qt_app.h"

namespace platform::gdi {

int ScreenDpiY() {
    if (!qt::HasApplication()) return 96;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return 96;
    int dpi = static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
    return dpi > 0 ? dpi : 96;
}

Object* CreateFontIndirect(const LogFont& logFont) {
    auto* font = new Object(Object::Kind::Font);
    font->font = logFont;
    // Forces the face name to end in a terminator, cutting off a name that fills the whole buffer.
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
    // Every style except PS_NULL is drawn as a solid line, and widths below 1 become 1.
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
        // The stock flag makes DeleteObject leave these shared objects alone.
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
        // Any other index gives null.
        default:
            return nullptr;
    }
}

void DeleteObject(Object* object) {
    if (object != nullptr && !object->stock) delete object;
}

DeviceContext* GetDC(Window* window) {
    auto* dc = new DeviceContext();
    dc->window = window;
    return dc;
}

void ReleaseDC(Window* /*window*/, DeviceContext* dc) {
    delete dc;
}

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
    // Returns the previous selection, or null if there was none, so a caller can select it back.
    Object* previous = *slot;
    *slot = object;
    return previous;
}

int GetDeviceCaps(DeviceContext* /*dc*/, int index) {
    // Both axes report the vertical DPI.
    if (index == LOGPIXELSX || index == LOGPIXELSY) return ScreenDpiY();
    return 0;
}

// Divides a 64-bit product, so number × numerator need not fit in an int, and rounds halves away
// from zero. For example, MulDiv(10, 3, 4) = (30 + 2) / 4 = 8 and MulDiv(-10, 3, 4) = -8. A
// denominator of 0 gives -1.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    long long product = static_cast<long long>(number) * numerator;
    long long half = (denominator > 0 ? denominator : -static_cast<long long>(denominator)) / 2;
    bool negative = (product < 0) != (denominator < 0);
    long long magnitude = (product < 0 ? -product : product) + half;
    long long quotient =
        magnitude / (denominator < 0 ? -static_cast<long long>(denominator) : denominator);
    return static_cast<int>(negative ? -quotient : quotient);
}

}  // namespace platform::gdi
