// The records behind the gdi handles, shared by the gdi, display and window back ends.
#pragma once

#include <QRect>
#include <memory>
#include <vector>

#include "platform/gdi.h"
#include "platform/geometry.h"

class QImage;
class QPainter;
class QFont;

namespace platform::gdi {

struct Object {
    enum class Kind { Font, Brush, Pen } kind;
    LogFont font{};           // Kind::Font
    ColorRef color = 0;       // Kind::Brush and Kind::Pen
    int penStyle = PS_SOLID;  // Kind::Pen; a brush of style PS_NULL paints nothing
    int penWidth = 1;         // Kind::Pen
    bool stock = false;       // stock objects are never freed
    virtual ~Object() = default;
    explicit Object(Kind k) : kind(k) {}
};

struct DeviceContext {
    Window* window = nullptr;
    Object* font = nullptr;   // nullptr: the system font
    Object* brush = nullptr;  // nullptr: the white stock brush
    Object* pen = nullptr;    // nullptr: the black stock pen
    ColorRef textColor = Rgb(0, 0, 0);
    ColorRef bkColor = Rgb(255, 255, 255);
    int bkMode = OPAQUE;
    // The pixels drawn on; nullptr for a context that draws nowhere (a window without pixels).
    QImage* image = nullptr;
    // Device pixels per logical pixel of those pixels; every drawing call takes logical units.
    PixelRatio ratio;
    // The device rectangles drawn on so far, handed to the surface when the context is released.
    std::vector<QRect> drawn;
    // Open while the context draws; ended when the context is released.
    std::unique_ptr<QPainter> painter;
    DeviceContext();
    virtual ~DeviceContext();
};

// Dots per inch of the primary screen, or 96 without a display.
int ScreenDpiY();

// The painter of a context that draws on pixels (begun on first use); nullptr otherwise. It
// draws in device pixels: callers map their logical coordinates with the context's ratio.
QPainter* PainterOf(DeviceContext* dc);

// Notes that the device rectangle was drawn on (clipped to the pixels).
void Drew(DeviceContext* dc, const QRect& deviceRect);

// The Qt font for a font description at the logical resolution; the face name goes through
// the face map (MapFaceName) first.
QFont QtFont(const LogFont& logFont);

// The face to draw with: the name itself when installed; else an installed face of its kind
// (Mincho, Gothic, proportional or not), or IPAGothic, so Japanese text always has glyphs.
const char* MapFaceName(const char* faceName);

}  // namespace platform::gdi
