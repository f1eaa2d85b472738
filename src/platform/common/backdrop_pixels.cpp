/*
 * Softens a small copy of a picture into a backdrop in three steps: it measures the mean
 * brightness, blurs with repeated box passes along rows and then columns, and scales each pixel
 * down under a brightness ceiling. Every step works in place on 0xAARRGGBB words, and each pixel
 * it writes is opaque.
 */
#include "platform/common/backdrop_pixels.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform::picture {
namespace {

// Three box passes of this radius a way come close to a Gaussian of about 5 % of the side.
constexpr int kBlurRadius = 3;
// Each pass runs over every row and then over every column.
constexpr int kBlurPasses = 3;

int Red(uint32_t pixel) {
    return static_cast<int>((pixel >> 16) & 0xFF);
}
int Green(uint32_t pixel) {
    return static_cast<int>((pixel >> 8) & 0xFF);
}
int Blue(uint32_t pixel) {
    return static_cast<int>(pixel & 0xFF);
}
uint32_t Opaque(int red, int green, int blue) {
    return 0xFF000000u | (static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) |
           static_cast<uint32_t>(blue);
}

// One box pass along a line of `count` pixels, `step` apart, its ends repeated past the edge.
void BoxLine(uint32_t* line, int count, int step, std::vector<uint32_t>& scratch) {
    // The line is copied first so that every average uses the unblurred neighbours, not values
    // this loop has already written.
    scratch.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) scratch[static_cast<size_t>(i)] = line[i * step];
    const int span = 2 * kBlurRadius + 1;
    for (int i = 0; i < count; ++i) {
        int red = 0;
        int green = 0;
        int blue = 0;
        for (int k = i - kBlurRadius; k <= i + kBlurRadius; ++k) {
            // Clamping repeats the end pixels: with radius 3, pixel 0 averages pixel 0 four times
            // with pixels 1 to 3.
            uint32_t pixel = scratch[static_cast<size_t>(std::clamp(k, 0, count - 1))];
            red += Red(pixel);
            green += Green(pixel);
            blue += Blue(pixel);
        }
        line[i * step] = Opaque(red / span, green / span, blue / span);
    }
}

void Blur(uint32_t* pixels, int width, int height, int stride) {
    std::vector<uint32_t> scratch;
    for (int pass = 0; pass < kBlurPasses; ++pass) {
        for (int y = 0; y < height; ++y) BoxLine(pixels + y * stride, width, 1, scratch);
        for (int x = 0; x < width; ++x) BoxLine(pixels + x, height, stride, scratch);
    }
}

double MeanBrightness(const uint32_t* pixels, int width, int height, int stride) {
    double sum = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) sum += Brightness(pixels[y * stride + x]);
    return sum / (static_cast<double>(width) * height);
}

void Darken(uint32_t* pixels, int width, int height, int stride, double ceiling) {
    for (int y = 0; y < height; ++y) {
        uint32_t* line = pixels + y * stride;
        for (int x = 0; x < width; ++x) {
            double brightness = Brightness(line[x]);
            // Pixels brighter than twice the ceiling are scaled to exactly the ceiling, and the
            // rest are halved, which also keeps them under it. With a ceiling of 60, a pixel of
            // brightness 200 gets factor 0.3 and ends at 60, and one of 100 ends at 50.
            double factor = brightness > ceiling * 2 ? ceiling / brightness : 0.5;
            line[x] = Opaque(static_cast<int>(Red(line[x]) * factor),
                             static_cast<int>(Green(line[x]) * factor),
                             static_cast<int>(Blue(line[x]) * factor));
        }
    }
}

}  // namespace

double Brightness(uint32_t pixel) {
    return 0.299 * Red(pixel) + 0.587 * Green(pixel) + 0.114 * Blue(pixel);
}

void SoftenBackdrop(uint32_t* pixels, int width, int height, int stride) {
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    // Measured before the blur, which keeps the mean but not the brightest parts.
    const double ceiling = MeanBrightness(pixels, width, height, stride) / 2;
    Blur(pixels, width, height, stride);
    Darken(pixels, width, height, stride, ceiling);
}

}  // namespace platform::picture
