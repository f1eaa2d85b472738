// The record behind a platform::gdi::DeviceContext on Windows: a memory DC over a surface's
// 32-bit DIB section (or a window's DC), with the pixels the Parts' drawing and pictures reach.
#pragma once

#include <cstdint>

#include "platform/win32/windows_api.h"

namespace platform::gdi {

struct DeviceContext {
    HDC hdc = nullptr;
    // The DIB section's pixels, top-down BGRA rows, when the context draws on a surface.
    uint32_t* bits = nullptr;
    int stride = 0;  // pixels per row
    int width = 0;   // device pixels
    int height = 0;
    PixelRatio ratio;  // device pixels per logical pixel: drawing calls take logical ones

    // The window whose DC this is (GetDC of a window or the screen), released with it.
    HWND window = nullptr;
    // What the Parts selected (nullptr: the system font, the white brush, the black pen).
    Object* font = nullptr;
    Object* brush = nullptr;
    Object* pen = nullptr;
    HGDIOBJ originalFont = nullptr;  // the DC's own font, selected back before it is freed
    // The device pixels drawn on so far (empty: none), handed to the surface at ReleaseDC.
    Rect drawn{};
};

// Notes that the device rectangle was drawn on.
void Drew(DeviceContext* dc, const Rect& deviceRect);

}  // namespace platform::gdi
