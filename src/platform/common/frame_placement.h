// Where a presented frame lands on the pixels of the window that shows it, the same for every
// back end.
#pragma once

#include "platform/geometry.h"

namespace platform::display {

struct FramePlacement {
    Rect into;  // the frame's pixels on the area
    bool pixelForPixel = false;
};

// A frame made for the area (as large as it in one direction and within it in the other, but
// for the wide frame's overhang of less than one logical pixel) is centred at its own size, its
// overhang cut equally on both sides; any other is fitted with its aspect kept and centred,
// black bars around it.
FramePlacement PlaceFrame(int areaWidth, int areaHeight, int frameWidth, int frameHeight);

}  // namespace platform::display
