// Turning 32-bit pixels upright by an EXIF orientation, for a back end whose own turn fails.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::picture {

// The pixels (width x height, rows packed) turned upright by the orientation (2..8: mirrored
// first, then turned a quarter clockwise for 5 to 8); `width` and `height` become the upright
// size. Other orientations leave everything as it is.
void Orient(std::vector<uint32_t>& pixels, int& width, int& height, int orientation);

}  // namespace platform::picture
