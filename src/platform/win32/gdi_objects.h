// The records behind the gdi handles on Windows: what the Parts asked for, and the GDI objects
// made from it at the device pixel ratio of the context that draws with them.
#pragma once

#include <string>

#include "platform/gdi.h"
#include "platform/geometry.h"
#include "platform/win32/windows_api.h"

namespace platform::gdi {

struct Object {
    enum class Kind { Font, Brush, Pen } kind;
    LogFont font{};           // Kind::Font
    ColorRef color = 0;       // Kind::Brush and Kind::Pen
    int penStyle = PS_SOLID;  // Kind::Pen; a brush of style PS_NULL paints nothing
    int penWidth = 1;         // Kind::Pen, in logical pixels
    bool stock = false;       // stock objects are never freed
    // The GDI font of the description at `fontRatio`, made when first drawn with.
    HFONT hfont = nullptr;
    PixelRatio fontRatio;
    // The GDI brush of the colour (a brush's, or a pen's for its outline).
    HBRUSH hbrush = nullptr;

    explicit Object(Kind k) : kind(k) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();
};

// The GDI font of the context's selected font (the system font when none) at its ratio.
HFONT FontFor(DeviceContext* dc);
// The GDI brush of a brush or pen's colour.
HBRUSH BrushOf(Object* object);

// The face to draw with: the name itself when installed; else an installed face of its kind
// (Mincho, Gothic, proportional or not), else an installed Japanese face, so Japanese text
// always has glyphs.
std::wstring InstalledFace(const char* faceName);

}  // namespace platform::gdi
