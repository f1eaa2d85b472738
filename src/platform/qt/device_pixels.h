// Logical rectangles as the Qt rectangles of the device pixels they cover.
#pragma once

#include <QRect>

#include "platform/geometry.h"

namespace platform {

inline QRect ToQRect(const Rect& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// The device pixels of the logical rectangle (x, y, width, height).
inline QRect DeviceQRect(PixelRatio ratio, int x, int y, int width, int height) {
    return ToQRect(DevicePixels(ratio, Rect{x, y, x + width, y + height}));
}

}  // namespace platform
