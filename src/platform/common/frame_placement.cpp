/*
 * Decides whether a frame is shown at its own size or fitted to the area, then centres it.
 */
#include "platform/common/frame_placement.h"

#include <cstdint>

#include "platform/window.h"

namespace platform::display {
namespace {

bool MadeForArea(int areaWidth, int areaHeight, int frameWidth, int frameHeight) {
    // With the classic 480-pixel height, a 1080-pixel area allows an overhang of 1080/480 + 2 = 4
    // pixels.
    int overhang = areaHeight / window::Frame{}.height + 2;
    bool within = frameWidth <= areaWidth + overhang && frameHeight <= areaHeight + overhang;
    bool touches = frameWidth >= areaWidth || frameHeight >= areaHeight;
    return within && touches;
}

}  // namespace

FramePlacement PlaceFrame(int areaWidth, int areaHeight, int frameWidth, int frameHeight) {
    int width = frameWidth;
    int height = frameHeight;
    bool pixelForPixel = MadeForArea(areaWidth, areaHeight, frameWidth, frameHeight);
    if (!pixelForPixel && frameWidth > 0 && frameHeight > 0) {
        // The largest size of the frame's aspect within the area (its height first).
        int64_t fittedWidth = int64_t{areaHeight} * frameWidth / frameHeight;
        if (fittedWidth <= areaWidth) {
            width = static_cast<int>(fittedWidth);
            height = areaHeight;
        } else {
            width = areaWidth;
            height = static_cast<int>(int64_t{areaWidth} * frameHeight / frameWidth);
        }
    }
    // An overhanging frame gets a negative left or top, which cuts the excess equally on both
    // sides.
    int left = (areaWidth - width) / 2;
    int top = (areaHeight - height) / 2;
    return FramePlacement{Rect{left, top, left + width, top + height}, pixelForPixel};
}

}  // namespace platform::display
