// The logical frame of the full-screen show for a screen size and the display options.
#include <numeric>

#include "platform/window.h"

namespace platform::window {
namespace {

// The classic frame's size, which the wide frame keeps the height of.
constexpr int kClassicWidth = Frame{}.width;
constexpr int kClassicHeight = Frame{}.height;

Frame Reduced(Frame frame) {
    int divisor = std::gcd(frame.ratio.num, frame.ratio.den);
    if (divisor > 1) {
        frame.ratio.num /= divisor;
        frame.ratio.den /= divisor;
    }
    return frame;
}

}  // namespace

Frame FrameFor(int screenWidth, int screenHeight, FrameOptions options) {
    Frame frame;
    if (!options.sharp || screenWidth <= 0 || screenHeight <= 0) return frame;
    frame.fullColour = true;
    frame.screenWidth = screenWidth;
    frame.screenHeight = screenHeight;
    // Compared as W * 480 against H * 640, so an exact 4:3 screen is neither wider nor taller.
    long long wideness = static_cast<long long>(screenWidth) * kClassicHeight -
                         static_cast<long long>(screenHeight) * kClassicWidth;
    if (wideness > 0 && options.wide) {
        frame.width = static_cast<int>(
            (static_cast<long long>(kClassicHeight) * screenWidth + screenHeight - 1) /
            screenHeight);
    }
    if (wideness >= 0) {
        frame.ratio.num = screenHeight;
        frame.ratio.den = kClassicHeight;
    } else {
        // Narrower than 4:3 (a portrait or 5:4 screen): the width limits, bars above and below.
        frame.ratio.num = screenWidth;
        frame.ratio.den = kClassicWidth;
    }
    return Reduced(frame);
}

}  // namespace platform::window
