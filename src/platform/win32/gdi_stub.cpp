// Placeholder definitions until the Windows back end of this service is written.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "platform/win32/windows_api.h"

namespace platform::gdi {
// In this file each object request returns null and each drawing call returns false.
Object* CreateFontIndirect(const LogFont& logFont) {
    return nullptr;
}
Object* CreateSolidBrush(ColorRef color) {
    return nullptr;
}
Object* CreatePen(int style, int width, ColorRef color) {
    return nullptr;
}
Object* GetStockObject(int index) {
    return nullptr;
}
// Does nothing, as no object is ever made.
void DeleteObject(Object* object) {}
DeviceContext* GetDC(Window* window) {
    return nullptr;
}
void ReleaseDC(Window* window, DeviceContext* dc) {}
Object* SelectObject(DeviceContext* dc, Object* object) {
    return nullptr;
}
// Reports 96 for every index, so sizes scaled by it never divide by zero.
int GetDeviceCaps(DeviceContext* dc, int index) {
    return 96;
}
ColorRef SetTextColor(DeviceContext* dc, ColorRef color) {
    return 0;
}
ColorRef SetBkColor(DeviceContext* dc, ColorRef color) {
    return 0;
}
int SetBkMode(DeviceContext* dc, int mode) {
    return 0;
}
bool TextOut(DeviceContext* dc, int x, int y, const char* text, int length) {
    return false;
}
bool GetTextExtentPoint32(DeviceContext* dc, const char* text, int length, Size* size) {
    return false;
}
bool Rectangle(DeviceContext* dc, int left, int top, int right, int bottom) {
    return false;
}
bool BitBlt(DeviceContext* dest, int x, int y, int width, int height, DeviceContext* source, int sx,
            int sy, uint32_t rop) {
    return false;
}
// Forwards to the Windows MulDiv, whose rounding callers depend on.
int MulDiv(int number, int numerator, int denominator) {
    return ::MulDiv(number, numerator, denominator);
}
}  // namespace platform::gdi
