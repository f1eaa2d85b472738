// The display device and the surfaces' life: DIB sections at the show frame's device pixels.
#include "platform/display.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/device_context.h"
#include "platform/win32/display_internal.h"
#include "platform/win32/window_record.h"
#include "platform/win32/windows_api.h"

namespace platform::display {
namespace {

// One device drives every monitor (the show's windows on the others mirror its frame).
const char kDescription[] = "Primary Display Driver";
const char kName[] = "display";

// Surfaces above this many pixels per side are refused rather than allocated.
constexpr int kMaxSide = 16384;

bool Usable(const Surface* surface) {
    return surface != nullptr && surface->device != nullptr;
}

// A surface of the logical size; in the full-screen mode at the frame's device pixel ratio. A
// primary has no pixels of its own: what it shows is the frame its window keeps.
Surface* NewSurface(Device* device, Surface::Kind kind, int width, int height) {
    auto* surface = new Surface();
    surface->kind = kind;
    surface->device = device;
    surface->width = std::max(width, 0);
    surface->height = std::max(height, 0);
    if (device->modeSet) {
        surface->ratio = device->frame.ratio;
        surface->classic = !device->frame.fullColour;
    }
    bool primary = kind == Surface::Kind::FlippingPrimary || kind == Surface::Kind::DesktopPrimary;
    if (!primary && width > 0 && height > 0) {
        Rect pixels = DevicePixels(surface->ratio, Rect{0, 0, width, height});
        int columns = pixels.right - pixels.left;
        int rows = pixels.bottom - pixels.top;
        if (columns > kMaxSide || rows > kMaxSide) {
            delete surface;
            return nullptr;
        }
        surface->pixels = NewPixels(columns, rows);
        if (surface->pixels.Empty()) {
            delete surface;
            return nullptr;
        }
    }
    device->surfaces.push_back(surface);
    return surface;
}

}  // namespace

Pixels NewPixels(int width, int height) {
    Pixels pixels;
    if (width <= 0 || height <= 0) return pixels;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The section's pages are zero (black) and take memory once they are written.
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) return pixels;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) {
        DeleteObject(bitmap);
        return pixels;
    }
    pixels.bitmap = bitmap;
    pixels.original = SelectObject(dc, bitmap);
    pixels.dc = dc;
    pixels.bits = static_cast<uint32_t*>(bits);
    pixels.width = width;
    pixels.height = height;
    // Scaled copies out of and into these pixels are smoothed.
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    return pixels;
}

void FreePixels(Pixels& pixels) {
    if (pixels.dc != nullptr) {
        SelectObject(pixels.dc, pixels.original);
        DeleteDC(pixels.dc);
    }
    if (pixels.bitmap != nullptr) DeleteObject(pixels.bitmap);
    pixels = Pixels{};
}

Rect AllPixels(const Surface* surface) {
    return Rect{0, 0, surface->pixels.width, surface->pixels.height};
}

bool IsEmpty(const Rect& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

Rect Intersect(const Rect& a, const Rect& b) {
    Rect both{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    return IsEmpty(both) ? Rect{} : both;
}

Rect Unite(const Rect& a, const Rect& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

namespace {

// A channel of `bits` bits at the top of the byte, widened back to eight as 16-bit colour is
// shown: the top bits repeated below.
uint32_t Widened(uint32_t channel, int bits) {
    return channel | (channel >> bits);
}

// The pixel as RGB565 keeps it: 5 bits of red and blue, 6 of green.
uint32_t To565(uint32_t pixel) {
    uint32_t blue = pixel & 0xF8;
    uint32_t green = (pixel >> 8) & 0xFC;
    uint32_t red = (pixel >> 16) & 0xF8;
    return Widened(blue, 5) | (Widened(green, 6) << 8) | (Widened(red, 5) << 16);
}

}  // namespace

void Changed(Surface* surface, const Rect& area) {
    Rect clipped = Intersect(area, AllPixels(surface));
    if (IsEmpty(clipped)) return;
    if (surface->classic) {
        GdiFlush();
        for (int y = clipped.top; y < clipped.bottom; ++y) {
            uint32_t* row = surface->pixels.Row(y);
            for (int x = clipped.left; x < clipped.right; ++x) row[x] = To565(row[x]);
        }
    }
    ++surface->version;
    surface->changedSinceBlend = Unite(surface->changedSinceBlend, clipped);
    surface->changedSincePresent = Unite(surface->changedSincePresent, clipped);
}

bool Repeats(const Surface* dest, const Surface* source, const Rect& from, const Rect& to) {
    const CopyMemo& memo = dest->lastCopy;
    auto same = [](const Rect& a, const Rect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    return memo.source == source && same(memo.from, from) && same(memo.to, to) &&
           memo.sourceVersion == source->version && memo.destVersion == dest->version;
}

void Remember(Surface* dest, const Surface* source, const Rect& from, const Rect& to) {
    dest->lastCopy = CopyMemo{source, from, to, source->version, dest->version};
}

bool Enumerate(EnumCallback callback, void* context) {
    if (callback == nullptr) return false;
    callback(nullptr, kDescription, kName, context);
    return true;
}

Device* Create(const DeviceId* id) {
    if (id != nullptr && id->index != 0) return nullptr;
    return new Device();
}

bool GetCaps(Device* device, Caps& driver, Caps& emulation) {
    if (device == nullptr) return false;
    // Everything is drawn by the processor: no 3D hardware, no texture surfaces.
    driver = Caps{};
    emulation = Caps{};
    return true;
}

void Release(Device* device) {
    if (device == nullptr) return;
    for (Surface* surface : device->surfaces) surface->device = nullptr;
    delete device;
}

bool SetExclusive(Device* device, Window* window) {
    if (device == nullptr || !Showing(window)) return false;
    device->window = window;
    device->exclusive = true;
    return true;
}

bool SetNormal(Device* device, Window* window) {
    if (device == nullptr) return false;
    device->window = window;
    device->exclusive = false;
    device->modeSet = false;
    return true;
}

bool SetDisplayMode(Device* device, int width, int height, int bitsPerPixel) {
    if (device == nullptr || !device->exclusive) return false;
    // The mode is the window's own frame: the screen keeps its resolution, and a sharp frame
    // keeps full colour all the same.
    const window::Frame& frame = device->window->frame;
    if (width != frame.width || height != frame.height || bitsPerPixel != 16) return false;
    device->frame = frame;
    device->modeSet = true;
    return true;
}

void RestoreDisplayMode(Device* device) {
    if (device != nullptr) device->modeSet = false;
}

void FlipToGDISurface(Device* /*device*/) {
    // The show never takes the screen from GDI (it is a window at the screen's size), so a
    // message box is visible over it as it is.
}

Surface* CreateFlippingPrimary(Device* device) {
    if (device == nullptr || !device->exclusive || !device->modeSet) return nullptr;
    const window::Frame& frame = device->frame;
    Surface* primary =
        NewSurface(device, Surface::Kind::FlippingPrimary, frame.width, frame.height);
    if (primary == nullptr) return nullptr;
    primary->attached = NewSurface(device, Surface::Kind::BackBuffer, frame.width, frame.height);
    if (primary->attached == nullptr) {
        Release(primary);
        return nullptr;
    }
    return primary;
}

Surface* GetAttachedBackBuffer(Surface* primary) {
    if (!Usable(primary) || primary->attached == nullptr) return nullptr;
    ++primary->attached->refs;
    return primary->attached;
}

Surface* CreateDesktopPrimary(Device* device) {
    if (device == nullptr) return nullptr;
    return NewSurface(device, Surface::Kind::DesktopPrimary, 0, 0);
}

Surface* CreateOffscreen(Device* device, int width, int height) {
    if (device == nullptr || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    return NewSurface(device, Surface::Kind::Offscreen, width, height);
}

void Release(Surface* surface) {
    if (surface == nullptr || --surface->refs > 0) return;
    if (surface->device != nullptr) {
        auto& list = surface->device->surfaces;
        list.erase(std::remove(list.begin(), list.end(), surface), list.end());
        // A copy remembered from this surface must not match a later one at the same address.
        for (Surface* other : list) {
            if (other->lastCopy.source == surface) other->lastCopy = CopyMemo{};
            if (other->lastBlend.under == surface || other->lastBlend.over == surface)
                other->lastBlend = BlendMemo{};
        }
    }
    Surface* attached = surface->attached;
    FreePixels(surface->pixels);
    delete surface;
    Release(attached);
}

Clipper* CreateClipper(Device* device) {
    return device != nullptr ? new Clipper() : nullptr;
}

bool SetClipperWindow(Clipper* clipper, Window* window) {
    if (clipper == nullptr) return false;
    clipper->window = window;
    return true;
}

bool SetClipper(Surface* surface, Clipper* clipper) {
    if (surface == nullptr) return false;
    surface->clipper = clipper;
    return true;
}

void Release(Clipper* clipper) {
    delete clipper;
}

int Width(Surface* surface) {
    return surface != nullptr ? surface->width : 0;
}

int Height(Surface* surface) {
    return surface != nullptr ? surface->height : 0;
}

PixelRatio RatioOf(Surface* surface) {
    return surface != nullptr ? surface->ratio : PixelRatio{};
}

Rect ShownPixels(Surface* surface) {
    if (!Usable(surface) || surface->pixels.Empty()) return Rect{0, 0, 0, 0};
    Rect all = AllPixels(surface);
    const window::Frame& frame = surface->device->frame;
    if (!surface->device->modeSet || surface->width != frame.width ||
        surface->height != frame.height || frame.screenWidth <= 0 || frame.screenHeight <= 0)
        return all;
    int width = std::min(all.right, frame.screenWidth);
    int height = std::min(all.bottom, frame.screenHeight);
    int left = (all.right - width) / 2;
    int top = (all.bottom - height) / 2;
    return Rect{left, top, left + width, top + height};
}

int32_t Restore(Surface* surface) {
    if (!Usable(surface)) return DDERR_INVALIDPARAMS;
    if (surface->lost) {
        surface->lost = false;
        if (!surface->pixels.Empty()) {
            GdiFlush();
            std::memset(surface->pixels.bits, 0,
                        static_cast<size_t>(surface->pixels.width) * surface->pixels.height * 4);
            Changed(surface, AllPixels(surface));
        }
        surface->lastCopy = CopyMemo{};
    }
    return DD_OK;
}

bool IsLost(Surface* surface) {
    return surface != nullptr && surface->lost;
}

void MarkLost(Surface* surface) {
    if (surface != nullptr) surface->lost = true;
}

void MarkAllLost(Device* device) {
    if (device == nullptr) return;
    for (Surface* surface : device->surfaces) surface->lost = true;
}

gdi::DeviceContext* GetDC(Surface* surface) {
    if (!Usable(surface) || surface->lost || surface->pixels.Empty()) return nullptr;
    // Every context starts from the DC's defaults, whatever the last one selected or set.
    if (SaveDC(surface->pixels.dc) == 0) return nullptr;
    auto* dc = new gdi::DeviceContext();
    dc->hdc = surface->pixels.dc;
    dc->bits = surface->pixels.bits;
    dc->stride = surface->pixels.width;
    dc->width = surface->pixels.width;
    dc->height = surface->pixels.height;
    dc->ratio = surface->ratio;
    return dc;
}

void ReleaseDC(Surface* surface, gdi::DeviceContext* dc) {
    if (dc == nullptr) return;
    GdiFlush();
    if (dc->hdc != nullptr) RestoreDC(dc->hdc, -1);
    Rect drawn = dc->drawn;
    delete dc;
    if (!Usable(surface) || surface->pixels.Empty()) return;
    Changed(surface, drawn);
}

gdi::ColorRef PixelAt(Surface* surface, int x, int y) {
    if (surface == nullptr || surface->pixels.Empty()) return 0;
    int column = DevicePixel(surface->ratio, x);
    int row = DevicePixel(surface->ratio, y);
    if (column < 0 || row < 0 || column >= surface->pixels.width || row >= surface->pixels.height)
        return 0;
    GdiFlush();
    uint32_t pixel = surface->pixels.Row(row)[column];
    return gdi::Rgb(static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                    static_cast<uint8_t>(pixel));
}

}  // namespace platform::display
