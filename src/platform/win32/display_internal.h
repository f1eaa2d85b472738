// The records behind the display handles on Windows, shared by the display, present and gdi
// files.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/win32/window_record.h"
#include "platform/win32/windows_api.h"

namespace platform::display {

// A window that is there to show frames: made, not being destroyed.
inline bool Showing(const Window* window) {
    return window != nullptr && window->hwnd != nullptr && !window->destroying;
}

struct Device {
    Window* window = nullptr;
    bool exclusive = false;  // the full-screen show owns the window
    bool modeSet = false;    // the window's frame is the full-screen mode
    window::Frame frame;     // that frame, once the mode is set
    std::vector<Surface*> surfaces;
};

struct Clipper {
    Window* window = nullptr;
};

// Device pixels of a surface: a top-down 32-bit DIB section (blue, green, red, unused) and a
// memory DC it stays selected into.
struct Pixels {
    HBITMAP bitmap = nullptr;
    HGDIOBJ original = nullptr;  // the memory DC's own bitmap, selected back before it goes
    HDC dc = nullptr;
    uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;

    bool Empty() const { return bits == nullptr; }
    uint32_t* Row(int y) const { return bits + static_cast<ptrdiff_t>(y) * width; }
};

// A black DIB section of the size; empty when it cannot be made.
Pixels NewPixels(int width, int height);
void FreePixels(Pixels& pixels);

// The last copy made onto a surface and the versions of both surfaces right after it: a copy
// that repeats while neither changed has nothing to do.
struct CopyMemo {
    const Surface* source = nullptr;
    Rect from{};
    Rect to{};
    uint64_t sourceVersion = 0;
    uint64_t destVersion = 0;
};

// The last blend made onto a surface, with the versions of its sources right after it.
struct BlendMemo {
    const Surface* under = nullptr;
    const Surface* over = nullptr;
    uint64_t underVersion = 0;
    uint64_t overVersion = 0;
};

struct Surface {
    enum class Kind {
        FlippingPrimary,
        BackBuffer,
        DesktopPrimary,
        Offscreen
    } kind = Kind::Offscreen;
    Device* device = nullptr;
    // The logical size the show draws in, and device pixels per logical pixel.
    int width = 0;
    int height = 0;
    PixelRatio ratio;
    // 16-bit colour (RGB565): every colour that lands on the pixels is cut to 5-6-5 bits.
    bool classic = false;
    // The device pixels; none for a primary, whose pixels are those its window keeps.
    Pixels pixels;
    int refs = 1;
    bool lost = false;
    uint64_t version = 0;         // counts the changes of the pixels
    Rect changedSinceBlend{};     // device pixels changed since the last blend onto it
    Surface* attached = nullptr;  // the back buffer of a flipping primary
    Clipper* clipper = nullptr;
    CopyMemo lastCopy;
    BlendMemo lastBlend;
    // The window this surface was last presented to, and what changed on it since.
    Window* presentedTo = nullptr;
    Rect changedSincePresent{};
};

// Notes a change of the device rectangle (clipped to the pixels); for a classic surface, cuts
// the colours there to 16 bits first.
void Changed(Surface* surface, const Rect& area);

// The device rectangle of a whole surface.
Rect AllPixels(const Surface* surface);

// Rectangle arithmetic in device pixels.
Rect Intersect(const Rect& a, const Rect& b);
Rect Unite(const Rect& a, const Rect& b);
bool IsEmpty(const Rect& rect);

// The window's frame as it last presented it: kept so that WM_PAINT can show it again.
struct KeptFrame {
    Pixels pixels;
    ~KeptFrame() { FreePixels(pixels); }
};

// Shows the kept frame of the window on the target window (the window itself or a mirror) via
// the DC: pixel for pixel or scaled, black bars around it. `changed` (frame pixels) limits a
// pixel-for-pixel paint; empty paints all.
void PaintFrame(const KeptFrame* kept, HWND target, HDC dc, const Rect& changed);

// A copy onto the desktop primary: the source rectangle lands in the clipper window's client
// area at the screen rectangle (nullptr: all of that area).
int32_t BltToDesktop(Surface* primary, const Rect* destRect, Surface* source, const Rect& from);

// Whether the copy is the one last made onto the destination, neither surface changed since.
bool Repeats(const Surface* dest, const Surface* source, const Rect& from, const Rect& to);
void Remember(Surface* dest, const Surface* source, const Rect& from, const Rect& to);

}  // namespace platform::display
