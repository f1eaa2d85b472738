/*
 * Resamples in two separable passes. Per-axis tap lists say which source pixels, with what
 * weights, make each target pixel. Rows are first resampled across into an intermediate buffer of
 * target width and source height, and then its columns are resampled down into the target. Blend
 * applies one tap list to pixels a given step apart, so the same code serves rows (step 1) and
 * columns (step targetWidth).
 */
#include "platform/common/pixel_scaling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

namespace platform::picture {
namespace {

// The source pixels one target pixel along an axis is made of, with their weights (summing
// to 1).
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Taps> TapsFor(int in, int out) {
    std::vector<Taps> taps(static_cast<size_t>(out));
    const double scale = static_cast<double>(out) / in;
    for (int i = 0; i < out; ++i) {
        Taps& tap = taps[static_cast<size_t>(i)];
        // Reducing averages the span each target pixel covers. Going from 4 to 3 pixels, target 0
        // spans [0, 1.33) and gets weights 0.75 and 0.25 over sources 0 and 1. Target 1 spans
        // [1.33, 2.67) and gets 0.5 each over sources 1 and 2.
        if (scale < 1) {
            // The source span [left, right) the target pixel covers, its edge pixels in part.
            const double left = i / scale;
            const double right = std::min(static_cast<double>(in), (i + 1) / scale);
            tap.first = static_cast<int>(left);
            const int last = std::min(in, static_cast<int>(std::ceil(right)));
            for (int k = tap.first; k < last; ++k) {
                const double cover =
                    std::min(right, k + 1.0) - std::max(left, static_cast<double>(k));
                tap.weights.push_back(static_cast<float>(cover / (right - left)));
            }
        } else {
            // Enlarging interpolates around the target pixel's centre mapped into the source.
            // Going from 2 to 4 pixels gives centres 0 (clamped from -0.25), 0.25, 0.75 and 1
            // (clamped from 1.25).
            const double centre = std::clamp((i + 0.5) / scale - 0.5, 0.0, in - 1.0);
            // Capping first at in - 2 keeps the second tap in range, so centre 1 of 2 becomes
            // first 0 with weights 0 and 1. With a single source pixel, only weight 1 remains.
            tap.first = std::min(static_cast<int>(centre), std::max(in - 2, 0));
            const float fraction = static_cast<float>(centre - tap.first);
            tap.weights = {1 - fraction};
            if (tap.first + 1 < in) tap.weights.push_back(fraction);
        }
    }
    return taps;
}

// The weighted sum of `count` pixels `step` apart, channel by channel, rounded.
uint32_t Blend(const uint32_t* pixels, ptrdiff_t step, const Taps& tap) {
    float sums[4] = {};
    for (size_t k = 0; k < tap.weights.size(); ++k) {
        const uint32_t pixel = pixels[(tap.first + static_cast<ptrdiff_t>(k)) * step];
        for (int channel = 0; channel < 4; ++channel)
            sums[channel] += tap.weights[k] * static_cast<float>((pixel >> (8 * channel)) & 0xFF);
    }
    uint32_t result = 0;
    for (int channel = 0; channel < 4; ++channel) {
        // Adding 0.5 before truncating rounds each non-negative sum, and the clamp catches float
        // error that would push a channel past 255.
        const int value = std::clamp(static_cast<int>(sums[channel] + 0.5f), 0, 255);
        result |= static_cast<uint32_t>(value) << (8 * channel);
    }
    return result;
}

}  // namespace

bool ScalePixels(const uint32_t* source, int sourceWidth, int sourceHeight, int sourceStride,
                 uint32_t* target, int targetWidth, int targetHeight, int targetStride) {
    if (source == nullptr || target == nullptr || sourceWidth <= 0 || sourceHeight <= 0 ||
        targetWidth <= 0 || targetHeight <= 0)
        return false;
    // Every allocation happens before the target is written, so a false return leaves the target
    // untouched.
    try {
        const std::vector<Taps> across = TapsFor(sourceWidth, targetWidth);
        const std::vector<Taps> down = TapsFor(sourceHeight, targetHeight);
        // Rows resampled across first, then the columns of that down.
        std::vector<uint32_t> rows(static_cast<size_t>(targetWidth) * sourceHeight);
        for (int y = 0; y < sourceHeight; ++y) {
            const uint32_t* line = source + static_cast<ptrdiff_t>(y) * sourceStride;
            for (int x = 0; x < targetWidth; ++x)
                rows[static_cast<size_t>(y) * targetWidth + x] =
                    Blend(line, 1, across[static_cast<size_t>(x)]);
        }
        for (int y = 0; y < targetHeight; ++y)
            for (int x = 0; x < targetWidth; ++x)
                target[static_cast<ptrdiff_t>(y) * targetStride + x] =
                    Blend(rows.data() + x, targetWidth, down[static_cast<size_t>(y)]);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace platform::picture
