// The records behind the display handles, shared by the display, gdi and window back ends
// (and by benchmarks that measure the present).
#pragma once

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/qt/surface_damage.h"
#include "platform/window.h"

namespace platform::display {

struct Device {
    Window* window = nullptr;
    bool exclusive = false;  // the full-screen show owns the window
    bool modeSet = false;    // the window's frame is the full-screen mode
    window::Frame frame;     // that frame, once the mode is set
    std::vector<Surface*> surfaces;
};

struct Clipper {
    Window* window = nullptr;
};

// The last copy made onto a surface and the content stamps of both surfaces right after it:
// while the copy repeats, only what changed on either side since is copied again.
struct CopyMemo {
    const Surface* source = nullptr;
    Rect from{};
    Rect to{};
    uint64_t sourceStamp = 0;
    uint64_t destStamp = 0;
};

// The last blend made onto a surface, with the content stamps of all three right after it: a
// blend of the same sources, unchanged since, also blends again what was drawn on the surface
// in between.
struct BlendMemo {
    const Surface* under = nullptr;
    const Surface* over = nullptr;
    uint64_t underStamp = 0;
    uint64_t overStamp = 0;
    uint64_t destStamp = 0;
};

struct Surface {
    enum class Kind {
        FlippingPrimary,
        BackBuffer,
        DesktopPrimary,
        Offscreen
    } kind = Kind::Offscreen;
    Device* device = nullptr;
    // The logical size the show draws in, and device pixels per logical pixel.
    int width = 0;
    int height = 0;
    PixelRatio ratio;
    // The device pixels; none for a primary, whose pixels are those its window keeps.
    QImage image;
    int refs = 1;
    bool lost = false;
    DamageLog damage;             // what changed on the pixels, and when
    Surface* attached = nullptr;  // the back buffer of a flipping primary
    Clipper* clipper = nullptr;
    CopyMemo lastCopy;
    BlendMemo lastBlend;
    // The window this surface was last presented to, and its content stamp then.
    Window* presentedTo = nullptr;
    uint64_t presentedStamp = 0;
};

// The classic frame's pixel format.
constexpr QImage::Format kModeFormat = QImage::Format_RGB16;

// Draws the frame over an area of the size: pixel for pixel and centred when the frame is as
// large as the area or nearly (the wide frame may overhang by a column, clipped), else scaled
// to fit with its aspect kept and black bars around it. Only `changed` (frame coordinates) is
// drawn when it is not empty; returns the area's pixels drawn.
QRegion ComposeFrame(QPainter& painter, const QSize& area, const QImage& frame,
                     const QRegion& changed = QRegion());
// Whether ComposeFrame draws a frame of the size pixel for pixel on the area, and where its top
// left lands.
bool PixelForPixel(const QSize& area, const QSize& frame, QPoint& origin);
// Opaque 32-bit pixels have the same bits with or without their alpha channel.
bool SameBits(QImage::Format into, QImage::Format from);
// The area's pixels that ComposeFrame draws for `changed` of a frame of the size.
QRegion ComposedArea(const QSize& area, const QSize& frame, const QRegion& changed);

// Notes a change of the device rectangle (all pixels when it covers the surface).
void Changed(Surface* surface, const QRect& area);

}  // namespace platform::display
