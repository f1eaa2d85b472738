// Logical coordinates to device pixels at a ratio num / den (not rounded): logical x lies at
// device column floor(x * num / den), so every edge of a logical rectangle has one device
// position and rectangles that meet in logical units meet in device pixels.
#pragma once

#include <QRect>
#include <cstdint>

namespace platform::display {

inline int DevicePixel(int logical, int num, int den) {
    int64_t product = static_cast<int64_t>(logical) * num;
    int64_t quotient = product / den;
    if (product % den != 0 && product < 0) --quotient;  // toward minus infinity
    return static_cast<int>(quotient);
}

// The device pixels of the logical rectangle (x, y, width, height).
inline QRect DeviceRect(int x, int y, int width, int height, int num, int den) {
    int left = DevicePixel(x, num, den);
    int top = DevicePixel(y, num, den);
    return QRect(left, top, DevicePixel(x + width, num, den) - left,
                 DevicePixel(y + height, num, den) - top);
}

}  // namespace platform::display
