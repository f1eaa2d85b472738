// Rectangles and points in a window's or a surface's coordinates, and the device pixel ratio
// that maps logical units onto device pixels.
#pragma once

#include <cstdint>

namespace platform {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct Point {
    int x = 0;
    int y = 0;
};

// Device pixels per logical pixel, num / den and not rounded: logical x lies at device column
// floor(x * num / den), so every edge of a logical rectangle has one device position and
// rectangles that meet in logical units meet in device pixels.
struct PixelRatio {
    int num = 1;
    int den = 1;
    bool operator==(const PixelRatio&) const = default;
};

// The device column (or row) of a logical coordinate.
constexpr int DevicePixel(PixelRatio ratio, int logical) {
    int64_t product = static_cast<int64_t>(logical) * ratio.num;
    int64_t quotient = product / ratio.den;
    if (product % ratio.den != 0 && product < 0) --quotient;  // toward minus infinity
    return static_cast<int>(quotient);
}

// The device pixels a logical rectangle covers.
constexpr Rect DevicePixels(PixelRatio ratio, const Rect& logical) {
    return Rect{DevicePixel(ratio, logical.left), DevicePixel(ratio, logical.top),
                DevicePixel(ratio, logical.right), DevicePixel(ratio, logical.bottom)};
}

}  // namespace platform
