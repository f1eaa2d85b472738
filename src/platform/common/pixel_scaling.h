// Smooth resampling of 32-bit pixels, for a back end whose own scaler only picks pixels.
#pragma once

#include <cstdint>

namespace platform::picture {

// Resamples the source (sourceWidth x sourceHeight, `sourceStride` pixels a row) into the
// target: when reducing, each target pixel is the mean of the source area it covers; when
// enlarging, it is interpolated linearly between the nearest source pixels. Every channel,
// alpha included, is resampled alike. False, the target untouched, when memory runs out.
bool ScalePixels(const uint32_t* source, int sourceWidth, int sourceHeight, int sourceStride,
                 uint32_t* target, int targetWidth, int targetHeight, int targetStride);

}  // namespace platform::picture
