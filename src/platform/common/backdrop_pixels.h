// The pixel arithmetic of the softened copy that fills what a picture leaves of the frame, on
// plain 32-bit rows (0xAARRGGBB in each word: Qt's RGB32 and a Windows DIB alike). Each back end
// reduces the picture to kBackdropLongSide and enlarges the result with its own scaler.
#pragma once

#include <cstdint>

namespace platform::picture {

// Pixels on the backdrop's longer side: enough for the colours of a photo's regions, few enough
// that blurring them is free and that enlarging them is itself smooth.
constexpr int kBackdropLongSide = 64;

// Blurs the small copy strongly and darkens it so that no pixel is brighter than half the
// picture's mean brightness (nor than half its own): the photo stands out on it. `stride` is in
// pixels; the alpha byte ends up opaque.
void SoftenBackdrop(uint32_t* pixels, int width, int height, int stride);

// The brightness of a colour, 0 to 255 (weights of ITU-R BT.601).
double Brightness(uint32_t pixel);

}  // namespace platform::picture
