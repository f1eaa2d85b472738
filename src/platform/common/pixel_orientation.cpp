/*
 * Rearranges a packed 32-bit picture into its upright form. For each upright position it works out
 * which stored pixel lands there and copies that pixel into a new buffer. It then replaces the
 * caller's pixels and size.
 */
#include "platform/common/pixel_orientation.h"

#include <cstddef>
#include <utility>

namespace platform::picture {

void Orient(std::vector<uint32_t>& pixels, int& width, int& height, int orientation) {
    // Orientation 1 is already upright, and values outside 2..8 leave the pixels and size
    // untouched.
    if (orientation < 2 || orientation > 8) return;
    // Orientations 5 to 8 swap the axes, so a stored 4 x 3 picture comes out 3 wide and 4 high.
    const bool turned = orientation >= 5;
    const int outWidth = turned ? height : width;
    const int outHeight = turned ? width : height;
    std::vector<uint32_t> out(pixels.size());
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            // The stored pixel that lands at (x, y) of the upright picture.
            int sx = x;
            int sy = y;
            switch (orientation) {
                case 2:
                    sx = width - 1 - x;
                    break;
                case 3:
                    sx = width - 1 - x;
                    sy = height - 1 - y;
                    break;
                case 4:
                    sy = height - 1 - y;
                    break;
                case 5:
                    sx = y;
                    sy = x;
                    break;
                // With a stored 4 x 3 picture and orientation 6, upright (0, 0) takes stored (0,
                // 2), which is its bottom-left pixel.
                case 6:
                    sx = y;
                    sy = height - 1 - x;
                    break;
                case 7:
                    sx = width - 1 - y;
                    sy = height - 1 - x;
                    break;
                default:
                    sx = width - 1 - y;
                    sy = x;
                    break;  // 8
            }
            out[static_cast<size_t>(y) * outWidth + x] =
                pixels[static_cast<size_t>(sy) * width + sx];
        }
    }
    pixels = std::move(out);
    width = outWidth;
    height = outHeight;
}

}  // namespace platform::picture
