// The records behind the display handles, shared by the display, gdi and window back ends
// (and by benchmarks that measure the present).
#pragma once

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace platform::display {

struct Device {
    Window* window = nullptr;
    bool exclusive = false;  // the full-screen show owns the window
    bool modeSet = false;    // 640 x 480 x 16 is in force
    std::vector<Surface*> surfaces;
};

struct Clipper {
    Window* window = nullptr;
};

struct Surface {
    enum class Kind {
        FlippingPrimary,
        BackBuffer,
        DesktopPrimary,
        Offscreen
    } kind = Kind::Offscreen;
    Device* device = nullptr;
    QImage image;  // empty for the desktop primary, whose pixels are the windows'
    int refs = 1;
    bool lost = false;
    uint64_t version = 0;         // changes whenever the pixels change
    Surface* attached = nullptr;  // the back buffer of a flipping primary
    Clipper* clipper = nullptr;
    // What the last copy onto a primary showed, so an unchanged frame is not shown again.
    const Surface* shownSource = nullptr;
    uint64_t shownVersion = 0;
    uint64_t versionWhenShown = 0;  // the primary's own version right after that copy
    Rect shownSourceRect{};
    Rect shownDestRect{};
};

// The full-screen mode's size and format.
constexpr int kModeWidth = 640;
constexpr int kModeHeight = 480;
constexpr QImage::Format kModeFormat = QImage::Format_RGB16;

// Draws the frame over an area of the size, scaled to fit with its aspect kept and black bars
// around it (unscaled when the sizes agree).
void ComposeFrame(QPainter& painter, const QSize& area, const QImage& frame);

}  // namespace platform::display
