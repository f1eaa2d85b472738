/*
 * Keeps each surface as a QImage registered in its Device's list, paints copies and fills into it
 * with QPainter, and bumps the surface's version on each change. A copy onto a flipping primary
 * hands the primary's whole image to the device window's presentFrame. A copy onto a desktop
 * primary is instead drawn into a fresh frame the size of the target window's client area, and
 * that frame is presented. AlreadyShown remembers the last copy onto a primary, so repeating an
 * unchanged frame paints and presents nothing. A flipping primary needs SetExclusive, then
 * SetDisplayMode, before CreateFlippingPrimary.
 */
#include "platform/display.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "platform/display_internal.h"
#include "platform/gdi_objects.h"
#include "platform/qt_app.h"
#include "platform/window_registry.h"

namespace platform::display {
namespace {

// One display device: the screens of one X display are driven by one device.
const char kDescription[] = "Primary Display Driver";
const char kName[] = "display";

// Surfaces above this many pixels per side are refused rather than allocated.
constexpr int kMaxSide = 16384;

// Without a running application no screen can be asked, so 32 bits a pixel is assumed; only a
// primary screen of depth 16 gives RGB16.
QImage::Format ScreenFormat() {
    if (!qt::HasApplication()) return QImage::Format_RGB32;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr && screen->depth() == 16) return QImage::Format_RGB16;
    return QImage::Format_RGB32;
}

// Once the mode is set, offscreen surfaces take the flipping primary's format, so both sides of a
// copy share one format.
QImage::Format FormatOf(Device* device) {
    return device != nullptr && device->modeSet ? kModeFormat : ScreenFormat();
}

// A width or height of zero or less leaves the image null, as the desktop primary needs. A failed
// allocation returns nullptr and registers nothing. The device must not be null, since the surface
// joins its list, through which MarkAllLost and Release(Device*) reach it.
Surface* NewSurface(Device* device, Surface::Kind kind, int width, int height,
                    QImage::Format format) {
    auto* surface = new Surface();
    surface->kind = kind;
    surface->device = device;
    if (width > 0 && height > 0) {
        surface->image = QImage(width, height, format);
        if (surface->image.isNull()) {
            delete surface;
            return nullptr;
        }
        surface->image.fill(Qt::black);
    }
    device->surfaces.push_back(surface);
    return surface;
}

// Rect's right and bottom are exclusive, QRect's are inclusive: Rect{2, 3, 10, 8} becomes corners
// (2, 3) and (9, 7), a rectangle 8 wide and 5 high.
QRect ToQRect(const Rect& rect) {
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

bool SameRect(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A surface whose device was released keeps its memory but has device null, so every drawing call
// refuses it.
bool Usable(Surface* surface) {
    return surface != nullptr && surface->device != nullptr;
}

void Changed(Surface* surface) {
    ++surface->version;
}

// Hands a primary's new content to the window that shows it.
void ShowPrimary(Surface* primary, Window* window, const QImage& frame) {
    // A window without a presentFrame handler shows nothing, yet the primary's pixels have still
    // changed.
    if (primary->device == nullptr || !window::IsWindow(window) || !window->presentFrame) return;
    window->presentFrame(frame);
}

// True (and remembers the copy) when this copy would show exactly what the primary shows.
bool AlreadyShown(Surface* primary, Surface* source, const Rect& sourceRect, const Rect& destRect) {
    // Two Blts of an unchanged back buffer in a row: the first stores the back buffer's version
    // and sets versionWhenShown to the primary's version plus one, which Changed then makes true.
    // The second finds everything equal and is skipped. Any other drawing onto the primary in
    // between raises its version and breaks the match.
    bool same = primary->shownSource == source && primary->shownVersion == source->version &&
                primary->versionWhenShown == primary->version &&
                SameRect(primary->shownSourceRect, sourceRect) &&
                SameRect(primary->shownDestRect, destRect);
    primary->shownSource = source;
    primary->shownVersion = source->version;
    primary->shownSourceRect = sourceRect;
    primary->shownDestRect = destRect;
    // The copy about to be made changes the primary once.
    primary->versionWhenShown = same ? primary->version : primary->version + 1;
    return same;
}

Rect WholeRect(Surface* surface) {
    return Rect{0, 0, surface->image.width(), surface->image.height()};
}

// A copy onto the desktop primary: the source rectangle goes to the clipper window's client
// area at the screen rectangle given.
int32_t BltToDesktop(Surface* primary, const Rect* destRect, Surface* source,
                     const Rect& sourceRect) {
    // The clipper's window, when a clipper is set, decides where the copy lands; otherwise the
    // device's window does.
    Window* target =
        primary->clipper != nullptr ? primary->clipper->window : primary->device->window;
    // With no live window the copy succeeds and draws nothing.
    if (!window::IsWindow(target)) return DD_OK;
    Rect client = window::ClientScreenRect(target);
    Rect dest = destRect != nullptr ? *destRect : client;
    // Checked before any frame is allocated, so a repeated frame costs only the comparison.
    if (AlreadyShown(primary, source, sourceRect, dest)) return DD_OK;
    // The frame covers the client area, and the destination is moved into client coordinates: a
    // client left of 100 and a destination left of 150 draw from column 50.
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    if (width <= 0 || height <= 0) return DD_OK;
    QImage frame(width, height, source->image.format());
    frame.fill(Qt::black);
    {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        QRect into(QPoint(dest.left - client.left, dest.top - client.top),
                   QPoint(dest.right - client.left - 1, dest.bottom - client.top - 1));
        painter.drawImage(into, source->image, ToQRect(sourceRect));
    }
    // Changed must come before the frame is shown so the primary's version equals the
    // versionWhenShown that AlreadyShown stored.
    Changed(primary);
    ShowPrimary(primary, target, frame);
    return DD_OK;
}

}  // namespace

// The callback runs once, with a null device id.
bool Enumerate(EnumCallback callback, void* context) {
    if (callback == nullptr) return false;
    // The X display's screens share one driver, so the primary is the only device.
    callback(nullptr, kDescription, kName, context);
    return true;
}

Device* Create(const DeviceId* id) {
    // Only a null id or index 0 names the one device.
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

// The surfaces are not freed here; they are detached so later calls on them fail, and each must
// still be released on its own.
void Release(Device* device) {
    if (device == nullptr) return;
    for (Surface* surface : device->surfaces) surface->device = nullptr;
    delete device;
}

bool SetExclusive(Device* device, Window* window) {
    if (device == nullptr || !window::IsWindow(window)) return false;
    device->window = window;
    device->exclusive = true;
    return true;
}

bool SetNormal(Device* device, Window* window) {
    if (device == nullptr) return false;
    device->window = window;
    device->exclusive = false;
    device->modeSet = false;
    return true;
}

bool SetDisplayMode(Device* device, int width, int height, int bitsPerPixel) {
    if (device == nullptr || !device->exclusive) return false;
    // Only 640 x 480 at 16 bits a pixel is accepted, and only while the device is exclusive.
    if (width != kModeWidth || height != kModeHeight || bitsPerPixel != 16) return false;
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
    // Both surfaces are 640 x 480 RGB16 and both join the device list. If the back buffer cannot
    // be made, releasing the primary drops its single reference and deletes it.
    if (device == nullptr || !device->exclusive || !device->modeSet) return nullptr;
    Surface* primary =
        NewSurface(device, Surface::Kind::FlippingPrimary, kModeWidth, kModeHeight, kModeFormat);
    if (primary == nullptr) return nullptr;
    primary->attached =
        NewSurface(device, Surface::Kind::BackBuffer, kModeWidth, kModeHeight, kModeFormat);
    if (primary->attached == nullptr) {
        Release(primary);
        return nullptr;
    }
    return primary;
}

Surface* GetAttachedBackBuffer(Surface* primary) {
    if (!Usable(primary) || primary->attached == nullptr) return nullptr;
    // Each call adds a reference the caller must release. The primary keeps its own, which it
    // drops when it is freed.
    ++primary->attached->refs;
    return primary->attached;
}

Surface* CreateDesktopPrimary(Device* device) {
    if (device == nullptr) return nullptr;
    // The desktop primary has no pixels of its own; copies onto it go to a window.
    return NewSurface(device, Surface::Kind::DesktopPrimary, 0, 0, ScreenFormat());
}

Surface* CreateOffscreen(Device* device, int width, int height) {
    if (device == nullptr || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    return NewSurface(device, Surface::Kind::Offscreen, width, height, FormatOf(device));
}

void Release(Surface* surface) {
    // Only the last reference frees the surface. The attached surface is released after the
    // delete, so a back buffer survives while its caller still holds a reference.
    if (surface == nullptr || --surface->refs > 0) return;
    if (surface->device != nullptr) {
        auto& list = surface->device->surfaces;
        list.erase(std::remove(list.begin(), list.end(), surface), list.end());
    }
    Surface* attached = surface->attached;
    delete surface;
    Release(attached);
}

Clipper* CreateClipper(Device* device) {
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
    return surface != nullptr ? surface->image.width() : 0;
}
int Height(Surface* surface) {
    return surface != nullptr ? surface->image.height() : 0;
}

int32_t BltColorFill(Surface* dest, const Rect* destRect, gdi::ColorRef color) {
    // A ColorRef's low byte is red, the next green, the third blue. The fill is clipped to the
    // image, and a surface without pixels succeeds unchanged.
    if (!Usable(dest)) return DDERR_INVALIDPARAMS;
    if (dest->lost) return DDERR_SURFACELOST;
    if (dest->image.isNull()) return DD_OK;
    QRect area = destRect != nullptr ? ToQRect(*destRect) : dest->image.rect();
    QPainter painter(&dest->image);
    painter.fillRect(area & dest->image.rect(),
                     QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    Changed(dest);
    return DD_OK;
}

int32_t Blt(Surface* dest, const Rect* destRect, Surface* source, const Rect* sourceRect) {
    if (!Usable(dest) || !Usable(source) || source->image.isNull()) return DDERR_INVALIDPARAMS;
    if (dest->lost || source->lost) return DDERR_SURFACELOST;
    // The source rectangle must lie inside the source and be non-empty: on a 100 x 50 source, {0,
    // 0, 100, 50} passes and {0, 0, 101, 50} fails.
    Rect from = sourceRect != nullptr ? *sourceRect : WholeRect(source);
    if (from.left < 0 || from.top < 0 || from.right > source->image.width() ||
        from.bottom > source->image.height() || from.right <= from.left ||
        from.bottom <= from.top) {
        return DDERR_INVALIDPARAMS;
    }
    if (dest->kind == Surface::Kind::DesktopPrimary)
        return BltToDesktop(dest, destRect, source, from);
    // When the two rectangles differ in size the image is scaled, smoothly.
    Rect to = destRect != nullptr ? *destRect : WholeRect(dest);
    if (dest->kind == Surface::Kind::FlippingPrimary && AlreadyShown(dest, source, from, to))
        return DD_OK;
    {
        QPainter painter(&dest->image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(ToQRect(to), source->image, ToQRect(from));
    }
    Changed(dest);
    // Every copy onto a flipping primary presents its whole image at once.
    if (dest->kind == Surface::Kind::FlippingPrimary)
        ShowPrimary(dest, dest->device->window, dest->image);
    return DD_OK;
}

// No scaling here; CompositionMode_Source replaces the destination pixels instead of blending over
// them. A zero-sized source rectangle is allowed and copies nothing.
int32_t BltFast(Surface* dest, int x, int y, Surface* source, const Rect& sourceRect) {
    if (!Usable(dest) || !Usable(source) || dest->image.isNull() || source->image.isNull())
        return DDERR_INVALIDPARAMS;
    if (dest->lost || source->lost) return DDERR_SURFACELOST;
    if (sourceRect.right < sourceRect.left || sourceRect.bottom < sourceRect.top)
        return DDERR_INVALIDPARAMS;
    // What lies outside either surface is left out rather than failing the whole copy.
    QRect from = QRect(sourceRect.left, sourceRect.top, sourceRect.right - sourceRect.left,
                       sourceRect.bottom - sourceRect.top) &
                 source->image.rect();
    // Both rectangles are clipped and the source is shifted by what the destination lost. With
    // sourceRect {0, 0, 8, 4} and x = -3, `to` becomes (0, 0, 5, 4) and `from` becomes columns 3
    // to 7 of the source.
    QRect to = QRect(x + from.left() - sourceRect.left, y + from.top() - sourceRect.top,
                     from.width(), from.height()) &
               dest->image.rect();
    from =
        QRect(from.left() + to.left() - (x + from.left() - sourceRect.left),
              from.top() + to.top() - (y + from.top() - sourceRect.top), to.width(), to.height());
    // The unclipped destination is what AlreadyShown compares, so a repeat matches however it was
    // clipped.
    Rect destRect{x, y, x + sourceRect.right - sourceRect.left,
                  y + sourceRect.bottom - sourceRect.top};
    if (dest->kind == Surface::Kind::FlippingPrimary &&
        AlreadyShown(dest, source, sourceRect, destRect))
        return DD_OK;
    if (!to.isEmpty()) {
        QPainter painter(&dest->image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(to.topLeft(), source->image, from);
    }
    // Even a copy that clipped away entirely counts as a change and is presented.
    Changed(dest);
    if (dest->kind == Surface::Kind::FlippingPrimary)
        ShowPrimary(dest, dest->device->window, dest->image);
    return DD_OK;
}

int32_t Restore(Surface* surface) {
    if (!Usable(surface)) return DDERR_INVALIDPARAMS;
    // A lost surface comes back black, and forgetting the shown source makes the next copy onto a
    // primary present again.
    if (surface->lost) {
        surface->lost = false;
        if (!surface->image.isNull()) surface->image.fill(Qt::black);
        surface->shownSource = nullptr;
        Changed(surface);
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
    // The context paints straight into the surface's image; the caller must hand it back through
    // ReleaseDC.
    if (!Usable(surface) || surface->lost || surface->image.isNull()) return nullptr;
    auto* dc = new gdi::DeviceContext();
    dc->image = &surface->image;
    return dc;
}

void ReleaseDC(Surface* surface, gdi::DeviceContext* dc) {
    if (dc == nullptr) return;
    delete dc;  // ends its painting
    // The version rises even when nothing was drawn, so the next copy of this surface is never
    // skipped as a repeat.
    if (surface != nullptr) Changed(surface);
}

gdi::ColorRef PixelAt(Surface* surface, int x, int y) {
    // Coordinates outside the image read as 0; alpha is dropped.
    if (surface == nullptr || !surface->image.valid(x, y)) return 0;
    QRgb pixel = surface->image.pixel(x, y);
    return gdi::Rgb(static_cast<uint8_t>(qRed(pixel)), static_cast<uint8_t>(qGreen(pixel)),
                    static_cast<uint8_t>(qBlue(pixel)));
}

void ComposeFrame(QPainter& painter, const QSize& area, const QImage& frame) {
    if (frame.size() == area) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), frame);
        return;
    }
    painter.fillRect(QRect(QPoint(0, 0), area), Qt::black);
    if (frame.isNull()) return;
    // A 640 x 480 frame in a 1920 x 1080 area fits as 1440 x 1080, drawn from column 240, with
    // bars of 240 on each side.
    QSize fitted = frame.size().scaled(area, Qt::KeepAspectRatio);
    QRect into(QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2),
               fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Scaling smoothly from 16 bits a pixel takes three times as long as converting first.
    if (frame.format() == QImage::Format_RGB16) {
        painter.drawImage(into, frame.convertToFormat(QImage::Format_RGB32));
    } else {
        painter.drawImage(into, frame);
    }
}

}  // namespace platform::display
