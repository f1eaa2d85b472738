/*
 * Implements the display back end by drawing into Qt images: a device owns a list of surfaces (a
 * flipping primary with its attached back buffer, a desktop primary, offscreen surfaces) and
 * clippers name the window a desktop copy lands in. A full-screen show calls SetExclusive, then
 * SetDisplayMode, before CreateFlippingPrimary; it draws with Blt, BltFast, BltColorFill or a
 * device context, and Present hands the back buffer to the window. Every surface keeps a damage
 * log: each copy remembers its source, rectangles and both surfaces' stamps, so a repeated copy
 * redraws only what changed since. Present likewise sends only what changed since the last present
 * to the same window. Surfaces are reference counted, and releasing the device detaches them
 * rather than deleting them.
 */
#include "platform/display.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cstring>

#include "platform/qt/device_pixels.h"
#include "platform/qt/display_internal.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/pixel_rows.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/window_registry.h"

namespace platform::display {
namespace {

// One display device: the screens of one X display are driven by one device.
const char kDescription[] = "Primary Display Driver";
const char kName[] = "display";

// Surfaces above this many pixels per side are refused rather than allocated.
constexpr int kMaxSide = 16384;

// Without an application there is no screen to ask, so 32-bit pixels are assumed; only a
// 16-bit-deep primary screen gives RGB16.
QImage::Format ScreenFormat() {
    if (!qt::HasApplication()) return QImage::Format_RGB32;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr && screen->depth() == 16) return QImage::Format_RGB16;
    return QImage::Format_RGB32;
}

// Before a mode is set, surfaces match the screen; once it is set, a full-colour frame gives RGB32
// and any other frame gives the classic 16-bit format.
QImage::Format FormatOf(Device* device) {
    if (device == nullptr || !device->modeSet) return ScreenFormat();
    return device->frame.fullColour ? QImage::Format_RGB32 : kModeFormat;
}

QRect PixelsOf(const Surface* surface, const Rect& logical) {
    return ToQRect(DevicePixels(surface->ratio, logical));
}

// A surface of the logical size; in the full-screen mode at the frame's device pixel ratio. A
// primary has no pixels of its own: what it shows is the frame its window keeps.
Surface* NewSurface(Device* device, Surface::Kind kind, int width, int height,
                    QImage::Format format) {
    // The new surface starts with one reference (the field's default), which belongs to the
    // caller.
    auto* surface = new Surface();
    surface->kind = kind;
    surface->device = device;
    surface->width = std::max(width, 0);
    surface->height = std::max(height, 0);
    // The ratio stays at its default until the mode is set, so surfaces made before that map one
    // logical pixel to one device pixel.
    if (device->modeSet) surface->ratio = device->frame.ratio;
    bool primary = kind == Surface::Kind::FlippingPrimary || kind == Surface::Kind::DesktopPrimary;
    // Primaries and zero-sized surfaces get no image but are still listed on the device.
    if (!primary && width > 0 && height > 0) {
        QRect pixels = PixelsOf(surface, Rect{0, 0, width, height});
        // The limit applies to device pixels, so a logical side within kMaxSide is still refused
        // at a larger ratio: 10000 logical pixels at a ratio of 2 is 20000 device pixels, which is
        // refused.
        if (pixels.width() > kMaxSide || pixels.height() > kMaxSide) {
            delete surface;
            return nullptr;
        }
        // Zero bits read black in every format the show draws in (32-bit pixels are opaque
        // whatever their fourth byte), and pages nothing draws on take no memory.
        surface->image = NewUnfilledPixels(pixels.size(), format);
        if (surface->image.isNull()) {
            delete surface;
            return nullptr;
        }
    }
    // Listing the surface lets Release(Device), MarkAllLost and a surface's Release reach it.
    device->surfaces.push_back(surface);
    return surface;
}

bool SameRect(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A surface's device is cleared when that device is released, so drawing on a surface that
// outlived its device is refused here.
bool Usable(Surface* surface) {
    return surface != nullptr && surface->device != nullptr;
}

// What of `to` on the destination may differ from the source since this same copy last ran
// (the source's changes moved by the copy's offset, and the destination's own); all of `to`
// when the copy is new or the changes can no longer be told.
QRegion StaleSince(Surface* dest, Surface* source, const Rect& from, const Rect& to,
                   const QRect& deviceTo, const QPoint& offset) {
    // The memo must match this source and both rectangles. Example: if the source changed at
    // (10,10) and the offset is (5,0), the destination's (15,10) is stale, together with whatever
    // changed on the destination itself, all clipped to deviceTo.
    const CopyMemo& memo = dest->lastCopy;
    if (memo.source != source || !SameRect(memo.from, from) || !SameRect(memo.to, to))
        return QRegion(deviceTo);
    std::optional<QRegion> sourceChanges = source->damage.Since(memo.sourceStamp);
    std::optional<QRegion> destChanges = dest->damage.Since(memo.destStamp);
    // Since yields nothing when the log can no longer tell what changed after that stamp, and then
    // the whole target is redrawn.
    if (!sourceChanges || !destChanges) return QRegion(deviceTo);
    return (sourceChanges->translated(offset) + *destChanges) & deviceTo;
}

void Remember(Surface* dest, Surface* source, const Rect& from, const Rect& to) {
    // Callers run this after adding the copy's own damage, so the stamps include the copy's writes
    // and the next identical copy does not mistake them for changes on the destination.
    dest->lastCopy = CopyMemo{source, from, to, source->damage.Now(), dest->damage.Now()};
}

// Copies the region of the destination from the source at the offset (destination = source +
// offset); returns what really changed.
QRegion CopyRegion(Surface* dest, Surface* source, const QRegion& region, const QPoint& offset) {
    // With equal formats each rectangle goes through the row comparison, and only what that
    // reports is returned as changed; mixed formats are converted by the painter, and the whole
    // region counts as changed.
    if (dest->image.format() == source->image.format()) {
        QRegion changed;
        for (const QRect& rect : region)
            changed += CopyChangedRows(dest->image, source->image, rect, offset);
        return changed;
    }
    QPainter painter(&dest->image);
    // Source mode replaces destination pixels outright instead of blending them with the source's
    // alpha.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : region)
        painter.drawImage(rect.topLeft(), source->image, rect.translated(-offset));
    return region;
}

Rect WholeRect(Surface* surface) {
    return Rect{0, 0, surface->width, surface->height};
}

// A copy onto the desktop primary: the source rectangle goes to the clipper window's client
// area at the screen rectangle given (in the window's pixels).
int32_t BltToDesktop(Surface* primary, const Rect* destRect, Surface* source,
                     const Rect& sourceRect) {
    // A clipper's window takes precedence; without a clipper the copy goes to the device's own
    // window.
    Window* target =
        primary->clipper != nullptr ? primary->clipper->window : primary->device->window;
    // A copy with no live window to land in quietly succeeds.
    if (!window::IsWindow(target)) return DD_OK;
    Rect client = window::ClientScreenRect(target);
    Rect dest = destRect != nullptr ? *destRect : client;
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    if (width <= 0 || height <= 0) return DD_OK;
    // A QRect's corners are inclusive, hence the minus one. Example: a destination of
    // (100,50)-(420,290) in a client area whose top left is (100,50) gives (0,0)-(319,239), which
    // is 320 by 240 pixels.
    QRect into(QPoint(dest.left - client.left, dest.top - client.top),
               QPoint(dest.right - client.left - 1, dest.bottom - client.top - 1));
    if (StaleSince(primary, source, sourceRect, dest, into, QPoint()).isEmpty()) return DD_OK;
    // The whole client area is composed anew each time, black outside the copied rectangle, and
    // handed to the window with an empty change region.
    QImage frame(width, height, source->image.format());
    frame.fill(Qt::black);
    {
        QPainter painter(&frame);
        // The source and destination rectangles may differ in size, so the image is scaled
        // smoothly.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(into, source->image, PixelsOf(source, sourceRect));
    }
    // The primary's damage is updated before Remember so the stamps it records include this copy.
    primary->damage.Add(into);
    Remember(primary, source, sourceRect, dest);
    target->Present(frame, QRegion());
    return DD_OK;
}

}  // namespace

// Fails only when there is no callback; otherwise the callback runs once, with a null device id.
bool Enumerate(EnumCallback callback, void* context) {
    if (callback == nullptr) return false;
    // The X display's screens share one driver, so the primary is the only device.
    callback(nullptr, kDescription, kName, context);
    return true;
}

// Only the default device (no id, or index 0) can be created.
Device* Create(const DeviceId* id) {
    if (id != nullptr && id->index != 0) return nullptr;
    return new Device();
}

bool GetCaps(Device* device, Caps& driver, Caps& emulation) {
    if (device == nullptr) return false;
    // Everything is drawn by the processor: no 3D hardware, no texture surfaces.
    driver = Caps{};
    emulation = Caps{};
    return true;
}

void Release(Device* device) {
    if (device == nullptr) return;
    // Surfaces are not deleted with the device: they stay with whoever holds them, and clearing
    // their device makes Usable refuse them and keeps their Release away from the deleted list.
    for (Surface* surface : device->surfaces) surface->device = nullptr;
    delete device;
}

bool SetExclusive(Device* device, Window* window) {
    // Only a live window is accepted; the mode still has to be set afterwards.
    if (device == nullptr || !window::IsWindow(window)) return false;
    device->window = window;
    device->exclusive = true;
    return true;
}

bool SetNormal(Device* device, Window* window) {
    if (device == nullptr) return false;
    device->window = window;
    device->exclusive = false;
    // Leaving exclusive use also drops the mode; the window is not checked and may be null.
    device->modeSet = false;
    return true;
}

// Only the window's current frame size at 16 bits is accepted: with a 640 by 480 frame, (640, 480,
// 16) succeeds, while 800 by 600, or 32 bits, fails. The frame is copied, so later changes to it
// are only seen when the mode is set again.
bool SetDisplayMode(Device* device, int width, int height, int bitsPerPixel) {
    if (device == nullptr || !device->exclusive) return false;
    // The mode is the window's own frame; a sharp frame keeps it in full colour all the same.
    window::Frame frame = window::FrameOf(device->window);
    if (width != frame.width || height != frame.height || bitsPerPixel != 16) return false;
    device->frame = frame;
    device->modeSet = true;
    return true;
}

void RestoreDisplayMode(Device* device) {
    if (device != nullptr) device->modeSet = false;
}

void FlipToGDISurface(Device* /*device*/) {
    // The show never takes the screen from the window system (it is a window scaled to the
    // screen), so a message box is visible over it as it is.
}

Surface* CreateFlippingPrimary(Device* device) {
    // Both exclusive use and a set mode are required. The primary and its back buffer are both the
    // frame's size, and only the back buffer gets pixels.
    if (device == nullptr || !device->exclusive || !device->modeSet) return nullptr;
    const window::Frame& frame = device->frame;
    Surface* primary = NewSurface(device, Surface::Kind::FlippingPrimary, frame.width, frame.height,
                                  FormatOf(device));
    if (primary == nullptr) return nullptr;
    primary->attached =
        NewSurface(device, Surface::Kind::BackBuffer, frame.width, frame.height, FormatOf(device));
    if (primary->attached == nullptr) {
        // Dropping the primary's single reference deletes it; its attached pointer is null, so
        // nothing more is released.
        Release(primary);
        return nullptr;
    }
    return primary;
}

Surface* GetAttachedBackBuffer(Surface* primary) {
    if (!Usable(primary) || primary->attached == nullptr) return nullptr;
    // The caller gets its own reference and must release it; the primary's reference is dropped
    // when the primary itself is deleted.
    ++primary->attached->refs;
    return primary->attached;
}

Surface* CreateDesktopPrimary(Device* device) {
    if (device == nullptr) return nullptr;
    // A zero-sized primary with no pixels; copies onto it are sent to BltToDesktop.
    return NewSurface(device, Surface::Kind::DesktopPrimary, 0, 0, ScreenFormat());
}

Surface* CreateOffscreen(Device* device, int width, int height) {
    // The logical size is checked here, and NewSurface checks the device size afterwards.
    if (device == nullptr || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    return NewSurface(device, Surface::Kind::Offscreen, width, height, FormatOf(device));
}

void Release(Surface* surface) {
    // Nothing happens until the last reference is gone.
    if (surface == nullptr || --surface->refs > 0) return;
    if (surface->device != nullptr) {
        auto& list = surface->device->surfaces;
        list.erase(std::remove(list.begin(), list.end(), surface), list.end());
        // A copy remembered from this surface must not match a later one at the same address.
        for (Surface* other : list) {
            if (other->lastCopy.source == surface) other->lastCopy = CopyMemo{};
            if (other->lastBlend.under == surface || other->lastBlend.over == surface)
                other->lastBlend = BlendMemo{};
        }
    }
    Surface* attached = surface->attached;
    delete surface;
    // Drops the primary's reference to its back buffer; a back buffer still held through
    // GetAttachedBackBuffer survives.
    Release(attached);
}

Clipper* CreateClipper(Device* device) {
    // Clippers are not listed on the device; each one is deleted only by Release(Clipper).
    return device != nullptr ? new Clipper() : nullptr;
}

bool SetClipperWindow(Clipper* clipper, Window* window) {
    if (clipper == nullptr) return false;
    clipper->window = window;
    return true;
}

bool SetClipper(Surface* surface, Clipper* clipper) {
    if (surface == nullptr) return false;
    surface->clipper = clipper;
    return true;
}

void Release(Clipper* clipper) {
    delete clipper;
}

int Width(Surface* surface) {
    return surface != nullptr ? surface->width : 0;
}
int Height(Surface* surface) {
    return surface != nullptr ? surface->height : 0;
}

PixelRatio RatioOf(Surface* surface) {
    return surface != nullptr ? surface->ratio : PixelRatio{};
}

// For a frame-sized surface while the mode is set and the screen size is known, this is the
// centred part no larger than the screen. Example: a 660 by 480 image on a 640 by 480 screen gives
// (10,0)-(650,480); otherwise the whole image.
Rect ShownPixels(Surface* surface) {
    if (!Usable(surface) || surface->image.isNull()) return Rect{0, 0, 0, 0};
    QRect all = surface->image.rect();
    const window::Frame& frame = surface->device->frame;
    if (!surface->device->modeSet || surface->width != frame.width ||
        surface->height != frame.height || frame.screenWidth <= 0 || frame.screenHeight <= 0)
        return Rect{0, 0, all.width(), all.height()};
    int width = std::min(all.width(), frame.screenWidth);
    int height = std::min(all.height(), frame.screenHeight);
    int left = (all.width() - width) / 2;
    int top = (all.height() - height) / 2;
    return Rect{left, top, left + width, top + height};
}

int32_t BltColorFill(Surface* dest, const Rect* destRect, gdi::ColorRef color) {
    if (!Usable(dest)) return DDERR_INVALIDPARAMS;
    // A lost surface is reported before the missing-image case, so a lost desktop primary fails
    // here while a live one succeeds with nothing drawn.
    if (dest->lost) return DDERR_SURFACELOST;
    if (dest->image.isNull()) return DD_OK;
    QRect area =
        (destRect != nullptr ? PixelsOf(dest, *destRect) : dest->image.rect()) & dest->image.rect();
    if (area.isEmpty()) return DD_OK;
    // The colour's low byte is red, the next green, the next blue: 0x00FF0000 fills pure blue.
    QColor fill(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    // A full-surface fill uses the image's own fill; a partial fill paints in Source mode, so the
    // colour replaces the pixels beneath.
    if (area == dest->image.rect()) {
        dest->image.fill(fill);
    } else {
        QPainter painter(&dest->image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, fill);
    }
    Changed(dest, area);
    return DD_OK;
}

int32_t Blt(Surface* dest, const Rect* destRect, Surface* source, const Rect* sourceRect) {
    // The source rectangle is checked in logical units: it must be non-empty and lie within the
    // source.
    if (!Usable(dest) || !Usable(source) || source->image.isNull()) return DDERR_INVALIDPARAMS;
    if (dest->lost || source->lost) return DDERR_SURFACELOST;
    Rect from = sourceRect != nullptr ? *sourceRect : WholeRect(source);
    if (from.left < 0 || from.top < 0 || from.right > source->width ||
        from.bottom > source->height || from.right <= from.left || from.bottom <= from.top) {
        return DDERR_INVALIDPARAMS;
    }
    // The desktop primary has no image, so it is handled before the destination image is required.
    if (dest->kind == Surface::Kind::DesktopPrimary)
        return BltToDesktop(dest, destRect, source, from);
    if (dest->image.isNull()) return DDERR_INVALIDPARAMS;
    Rect to = destRect != nullptr ? *destRect : WholeRect(dest);
    QRect into = PixelsOf(dest, to);
    QRect pixels = PixelsOf(source, from);
    // Skipping is considered only for unscaled copies; a scaled copy is always redrawn.
    if (into.size() == pixels.size() &&
        StaleSince(dest, source, from, to, into, into.topLeft() - pixels.topLeft()).isEmpty())
        return DD_OK;
    {
        QPainter painter(&dest->image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(into, source->image, pixels);
    }
    Changed(dest, into);
    Remember(dest, source, from, to);
    return DD_OK;
}

// Unlike Blt, an empty source rectangle is accepted, and the null-image checks come before the
// lost check.
int32_t BltFast(Surface* dest, int x, int y, Surface* source, const Rect& sourceRect) {
    if (!Usable(dest) || !Usable(source) || dest->image.isNull() || source->image.isNull())
        return DDERR_INVALIDPARAMS;
    if (dest->lost || source->lost) return DDERR_SURFACELOST;
    if (sourceRect.right < sourceRect.left || sourceRect.bottom < sourceRect.top)
        return DDERR_INVALIDPARAMS;
    // Placed in device pixels: the source's rectangle at the destination's pixel for (x, y).
    // What lies outside either surface is left out rather than failing the whole copy.
    QRect from = PixelsOf(source, sourceRect);
    QPoint offset =
        QPoint(DevicePixel(dest->ratio, x), DevicePixel(dest->ratio, y)) - from.topLeft();
    // Example at a ratio of 1: a source rectangle of (0,0,100,100) placed at x = -20 gives an
    // offset of (-20,0), and the target is clipped to (0,0)-(80,100) on the destination.
    QRect to = (from & source->image.rect()).translated(offset) & dest->image.rect();
    Rect destRect{x, y, x + sourceRect.right - sourceRect.left,
                  y + sourceRect.bottom - sourceRect.top};
    QRegion stale = StaleSince(dest, source, sourceRect, destRect, to, offset);
    // Only the stale part of the target is copied, and only what really changed becomes damage.
    QRegion changed = CopyRegion(dest, source, stale, offset);
    for (const QRect& rect : changed) dest->damage.Add(rect);
    Remember(dest, source, sourceRect, destRect);
    return DD_OK;
}

int32_t Present(Surface* back, Window* window) {
    if (!Usable(back) || back->image.isNull()) return DDERR_INVALIDPARAMS;
    if (back->lost) return DDERR_SURFACELOST;
    if (!window::IsWindow(window)) return DD_OK;
    std::optional<QRegion> changed;
    // When the last present went to another window, nothing is known about what this window shows,
    // and no change region is passed.
    if (back->presentedTo == window) changed = back->damage.Since(back->presentedStamp);
    back->presentedTo = window;
    // The stamp moves on even when nothing is sent, so an unchanged present still counts as the
    // latest one.
    back->presentedStamp = back->damage.Now();
    if (changed && changed->isEmpty()) return DD_OK;
    window->Present(back->image, changed ? *changed : QRegion());
    return DD_OK;
}

int32_t Restore(Surface* surface) {
    if (!Usable(surface)) return DDERR_INVALIDPARAMS;
    // Only a lost surface is touched: it is refilled with black and marked wholly changed, so
    // later presents resend it; the copy memo is cleared so the next copy redraws everything.
    if (surface->lost) {
        surface->lost = false;
        if (!surface->image.isNull()) {
            surface->image.fill(Qt::black);
            surface->damage.AddAll(surface->image.rect());
        }
        surface->lastCopy = CopyMemo{};
    }
    return DD_OK;
}

bool IsLost(Surface* surface) {
    return surface != nullptr && surface->lost;
}

void MarkLost(Surface* surface) {
    if (surface != nullptr) surface->lost = true;
}

void MarkAllLost(Device* device) {
    if (device == nullptr) return;
    for (Surface* surface : device->surfaces) surface->lost = true;
}

gdi::DeviceContext* GetDC(Surface* surface) {
    if (!Usable(surface) || surface->lost || surface->image.isNull()) return nullptr;
    // The context paints straight into the surface's image, so ReleaseDC must come before the
    // surface is released.
    auto* dc = new gdi::DeviceContext();
    dc->image = &surface->image;
    dc->ratio = surface->ratio;
    return dc;
}

void ReleaseDC(Surface* surface, gdi::DeviceContext* dc) {
    if (dc == nullptr) return;
    // The drawn rectangles are taken before the context is deleted and become damage only after
    // its painting has ended.
    std::vector<QRect> drawn = std::move(dc->drawn);
    delete dc;  // ends its painting
    if (surface == nullptr || surface->image.isNull()) return;
    for (const QRect& rect : drawn) Changed(surface, rect);
}

gdi::ColorRef PixelAt(Surface* surface, int x, int y) {
    if (surface == nullptr) return 0;
    // The logical point maps to a device pixel; a point outside the image reads 0, which is the
    // same as black.
    int column = DevicePixel(surface->ratio, x);
    int row = DevicePixel(surface->ratio, y);
    if (!surface->image.valid(column, row)) return 0;
    QRgb pixel = surface->image.pixel(column, row);
    return gdi::Rgb(static_cast<uint8_t>(qRed(pixel)), static_cast<uint8_t>(qGreen(pixel)),
                    static_cast<uint8_t>(qBlue(pixel)));
}

// The surface must not be null; a partial area is clipped to the image before it is logged.
void Changed(Surface* surface, const QRect& area) {
    if (area.contains(surface->image.rect())) {
        surface->damage.AddAll(surface->image.rect());
    } else {
        surface->damage.Add(area & surface->image.rect());
    }
}

}  // namespace platform::display
