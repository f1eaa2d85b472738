// The display device and its surfaces: pixel buffers the show draws into, copies between
// them, and the present of the back surface to the show window.
#pragma once

#include <cstdint>

#include "platform/gdi.h"
#include "platform/window.h"

namespace platform::display {

struct Device;   // the display device of the show
struct Surface;  // a pixel buffer (primary, back, or a picture slot)
struct Clipper;  // binds copies onto a primary surface to one window

// Results of the surface operations.
enum : int32_t {
    DD_OK = 0,
    DDERR_GENERIC = static_cast<int32_t>(0x80004005),
    DDERR_INVALIDPARAMS = static_cast<int32_t>(0x80070057),
    DDERR_SURFACELOST = static_cast<int32_t>(0x887601C2),
};

// Capability bits the device choice looks at.
enum : uint32_t {
    DDCAPS_3D = 0x00000001,
    DDSCAPS_TEXTURE = 0x00001000,
};

// What a device offers; the driver's and the emulation's capabilities are reported apart.
struct Caps {
    uint32_t dwCaps = 0;
    uint32_t ddsCaps = 0;
};

// Identifies one display device of the enumeration; the primary device has none (nullptr).
struct DeviceId {
    int index = 0;
};

// Called once per display device, the primary first, with its id (nullptr for the primary),
// description and name; returns true to go on, false to stop.
using EnumCallback = bool (*)(const DeviceId* id, const char* description, const char* name,
                              void* context);

// Calls back for every display device until the callback stops; true when it ran.
bool Enumerate(EnumCallback callback, void* context);

// Opens the device with that id (nullptr: the primary). nullptr when it cannot be opened.
Device* Create(const DeviceId* id);
// The driver's and the emulation's capabilities; false for a missing device.
bool GetCaps(Device* device, Caps& driver, Caps& emulation);
// Closes a device; nullptr is ignored. Its surfaces must be released first.
void Release(Device* device);

// Takes the window for the exclusive full-screen show: the window covers the screen and shows
// the full-screen primary surface (pixel for pixel when sharp, else scaled with its aspect
// kept). False without a device or window.
bool SetExclusive(Device* device, Window* window);
// Shares the desktop with the window (the preview); false without a device.
bool SetNormal(Device* device, Window* window);
// The full-screen mode: the logical frame of the exclusive window (window::FrameOf; 640 x 480
// for the classic frame) at 16 bits per pixel is the only one offered (false otherwise). In
// it, surfaces have the frame's logical size and hold its device pixels: at its device pixel
// ratio in 32-bit colour for a sharp frame, else 1:1 in RGB565.
bool SetDisplayMode(Device* device, int width, int height, int bitsPerPixel);
// Gives the desktop back its own mode; safe without a mode set.
void RestoreDisplayMode(Device* device);
// Hands the screen back to the desktop so that a message box is visible over the show.
void FlipToGDISurface(Device* device);

// The full-screen primary surface with one attached back buffer, both in the display mode's
// size and format. The primary has no pixels of its own (its window keeps the frame it shows):
// the show draws on the back buffer and presents it. nullptr without an exclusive mode.
Surface* CreateFlippingPrimary(Device* device);
// The attached back buffer of a flipping primary (a new reference); nullptr when it has none.
Surface* GetAttachedBackBuffer(Surface* primary);
// The primary surface of the shared desktop; copies onto it land in its clipper's window.
Surface* CreateDesktopPrimary(Device* device);
// An off-screen surface of the (logical) size, black (its pixels take memory once they are
// used), in the device's pixel format and ratio (the full-screen mode's, else the screen's at
// 1:1). nullptr when the size is not positive or
// too large.
Surface* CreateOffscreen(Device* device, int width, int height);
// Drops a reference to a surface; nullptr is ignored.
void Release(Surface* surface);

// A clipper of the device (nullptr without a device).
Clipper* CreateClipper(Device* device);
// Binds the clipper to the window: copies onto a primary carrying it land in that window.
bool SetClipperWindow(Clipper* clipper, Window* window);
// Puts the clipper on the surface (nullptr takes it off); false for a missing surface.
bool SetClipper(Surface* surface, Clipper* clipper);
// Frees a clipper; nullptr is ignored.
void Release(Clipper* clipper);

// Width of a surface in logical pixels (0 for nullptr or the desktop primary).
int Width(Surface* surface);
// Height of a surface in logical pixels (0 for nullptr or the desktop primary).
int Height(Surface* surface);
// Device pixels per logical pixel of a surface (1 for nullptr); DevicePixels(ratio, rect) gives
// the device pixels a logical rectangle covers, so pictures can be made at their screen size.
using platform::DevicePixels;
using platform::PixelRatio;
PixelRatio RatioOf(Surface* surface);
// The device pixels of the surface that reach the screen: for a surface of the full-screen
// frame's size, the screen's own pixels without the wide frame's overhang (which the present
// centres, leaving half of it out on each side); all of a surface's pixels otherwise.
Rect ShownPixels(Surface* surface);

// All coordinates below are logical. Surfaces record what each operation changes: a copy that
// repeats (the same source rectangle to the same place) copies only what changed on either
// surface since it last ran, and a present shows only the pixels that really changed since the
// last one; an unchanged frame costs nothing.

// Shows the back surface in the window: the pixels that changed on it since it was last
// presented there (all of them the first time) reach the frame the window keeps, and of those
// only the ones that really differ reach the screen.
int32_t Present(Surface* back, Window* window);

// Fills the rectangle (nullptr: the whole surface) with the colour, clipped to the surface.
int32_t BltColorFill(Surface* dest, const Rect* destRect, gdi::ColorRef color);
// Copies the source rectangle (nullptr: whole source) onto the destination rectangle (nullptr:
// whole destination), scaled when the sizes differ; onto a desktop primary, whose pixels are the
// windows', the destination is in screen coordinates and the copy lands in the clipper's
// window. A full-screen primary has no pixels to copy onto (DDERR_INVALIDPARAMS).
int32_t Blt(Surface* dest, const Rect* destRect, Surface* source, const Rect* sourceRect);
// Copies the source rectangle unscaled to (x, y) of the destination; parts that fall outside
// either surface are left out. A rectangle with right < left or bottom < top is refused.
int32_t BltFast(Surface* dest, int x, int y, Surface* source, const Rect& sourceRect);
// Blends two surfaces of the destination's size and format into it over the rectangle (clipped
// to the surfaces): each channel becomes under * (256 - weight) / 256 + over * weight / 256,
// rounded, for a weight of 0 (all `under`) to 256 (all `over`). A blend of the same two sources,
// neither changed since the last blend onto this destination, also blends again whatever was
// drawn on the destination after that one (a caption over the frame).
int32_t BltBlend(Surface* dest, const Rect& rect, Surface* under, Surface* over, int weight);
// Gives a lost surface its memory back (its content is then undefined: black here).
int32_t Restore(Surface* surface);
// True while the surface is lost.
bool IsLost(Surface* surface);
// Marks the surface lost, as when the window system discards its memory: copies to or from it
// answer DDERR_SURFACELOST until Restore.
void MarkLost(Surface* surface);
// Marks every surface of the device lost.
void MarkAllLost(Device* device);

// A device context drawing on the surface; nullptr while the surface is lost. Release it with
// ReleaseDC before the next copy involving the surface.
gdi::DeviceContext* GetDC(Surface* surface);
// Ends the context's drawing and frees it; the surface counts as changed.
void ReleaseDC(Surface* surface, gdi::DeviceContext* dc);

// The colour of one logical pixel (its top-left device pixel) as 0x00BBGGRR (0 outside the
// surface); for tests and checks.
gdi::ColorRef PixelAt(Surface* surface, int x, int y);

}  // namespace platform::display
