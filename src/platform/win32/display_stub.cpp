// Placeholder definitions until the Windows back end of this service is written.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "platform/win32/window_record.h"
#include "platform/win32/windows_api.h"

namespace platform::display {
// Returns 0 and leaves all three surfaces unchanged, whatever the weight.
int32_t BltBlend(Surface* dest, const Rect& rect, Surface* under, Surface* over, int weight) {
    return {};
}
int32_t BltColorFill(Surface* dest, const Rect* destRect, gdi::ColorRef color) {
    return {};
}
int32_t BltFast(Surface* dest, int x, int y, Surface* source, const Rect& sourceRect) {
    return {};
}
// Returns nullptr for any id, a null one included.
Device* Create(const DeviceId* id) {
    return nullptr;
}
Clipper* CreateClipper(Device* device) {
    return nullptr;
}
Surface* CreateDesktopPrimary(Device* device) {
    return nullptr;
}
// Each creation call returns nullptr whatever its arguments, so a caller sees every surface and
// clipper request fail.
Surface* CreateFlippingPrimary(Device* device) {
    return nullptr;
}
Surface* CreateOffscreen(Device* device, int width, int height) {
    return nullptr;
}
// Returns false without calling the callback.
bool Enumerate(EnumCallback callback, void* context) {
    return {};
}
void FlipToGDISurface(Device* device) {}
Surface* GetAttachedBackBuffer(Surface* primary) {
    return nullptr;
}
bool GetCaps(Device* device, Caps& driver, Caps& emulation) {
    return {};
}
// Returns nullptr, so there is never a context to hand to ReleaseDC.
gdi::DeviceContext* GetDC(Surface* surface) {
    return nullptr;
}
// Returns 0 and draws nothing to the window.
int32_t Present(Surface* back, Window* window) {
    return {};
}
PixelRatio RatioOf(Surface* surface) {
    return {};
}
// The three Release overloads do nothing; the objects they are given are not deleted.
void Release(Device* device) {}
void Release(Surface* surface) {}
void Release(Clipper* clipper) {}
void ReleaseDC(Surface* surface, gdi::DeviceContext* dc) {}
int32_t Restore(Surface* surface) {
    return {};
}
void RestoreDisplayMode(Device* device) {}
bool SetClipper(Surface* surface, Clipper* clipper) {
    return {};
}
bool SetClipperWindow(Clipper* clipper, Window* window) {
    return {};
}
bool SetDisplayMode(Device* device, int width, int height, int bitsPerPixel) {
    return {};
}
bool SetExclusive(Device* device, Window* window) {
    return {};
}
bool SetNormal(Device* device, Window* window) {
    return {};
}
// Returns an all-zero Rect, which IsEmpty treats as empty.
Rect ShownPixels(Surface* surface) {
    return {};
}
}  // namespace platform::display

namespace platform::display {
// Paints nothing; the target and the DC are left as they were.
void PaintPresented(Window* window, HWND target, HDC dc) {}
}  // namespace platform::display
