// Fills, copies and the cross-fade's blend between surfaces, on their DIB sections' pixels.
#include <algorithm>

#include "platform/common/pixel_loops.h"
#include "platform/display.h"
#include "platform/win32/display_internal.h"
#include "platform/win32/windows_api.h"

namespace platform::display {
namespace {

// A surface counts as usable once it belongs to a device; whether it has pixels is a separate
// check each caller makes.
bool Usable(const Surface* surface) {
    return surface != nullptr && surface->device != nullptr;
}

// In the surface's own coordinates; DevicePixels turns such a rectangle into device pixels by the
// surface's ratio.
Rect WholeRect(const Surface* surface) {
    return Rect{0, 0, surface->width, surface->height};
}

int WidthOf(const Rect& rect) {
    return rect.right - rect.left;
}

int HeightOf(const Rect& rect) {
    return rect.bottom - rect.top;
}

// The rows of `to` (device pixels of dest) and the same pixels of source at `to` minus the
// offset (dest = source + offset).
pixels::RowPair RowsOf(Surface* dest, const Surface* source, const Rect& to, int dx, int dy) {
    // Row gives a row of 32-bit words, so adding to.left before the byte cast moves by whole
    // pixels; strides are width * 4 bytes. Example: to = {10, 20, 110, 70} with dx = 5, dy = 0
    // pairs dest pixel (10, 20) with source pixel (5, 20), 400 bytes per row over 50 rows.
    return pixels::RowPair{
        reinterpret_cast<uint8_t*>(dest->pixels.Row(to.top) + to.left),
        reinterpret_cast<const uint8_t*>(source->pixels.Row(to.top - dy) + (to.left - dx)),
        static_cast<ptrdiff_t>(dest->pixels.width) * 4,
        static_cast<ptrdiff_t>(source->pixels.width) * 4,
        static_cast<size_t>(WidthOf(to)) * 4,
        HeightOf(to)};
}

// Copies the device rectangle `to` of dest from source (dest = source + offset), clipped to
// both, noting only the rows that really changed.
void CopyUnscaled(Surface* dest, const Surface* source, Rect to, int dx, int dy) {
    // Clipped twice, first to the source after shifting back, then to dest after shifting forward.
    // Example: to = {0, 0, 100, 100} with dx = -10 over a 100-pixel-wide source gives {10, 0, 100,
    // 100} in the source and {0, 0, 90, 100} in dest.
    Rect inSource = Intersect(Rect{to.left - dx, to.top - dy, to.right - dx, to.bottom - dy},
                              AllPixels(source));
    to = Intersect(
        Rect{inSource.left + dx, inSource.top + dy, inSource.right + dx, inSource.bottom + dy},
        AllPixels(dest));
    if (IsEmpty(to)) return;
    // GDI may still hold batched drawing into the DIB section; it is flushed before its memory is
    // read or written directly.
    GdiFlush();
    // Rows that were already equal are neither counted nor marked changed.
    for (const pixels::RowRun& run : pixels::CopyChangedRows(RowsOf(dest, source, to, dx, dy)))
        Changed(dest, Rect{to.left, to.top + run.first, to.right, to.top + run.first + run.count});
}

// Same device size and same classic flag, so BltBlend can read all three surfaces with one row
// index and one byte offset.
bool Matching(const Surface* dest, const Surface* other) {
    return Usable(other) && !other->pixels.Empty() && other->pixels.width == dest->pixels.width &&
           other->pixels.height == dest->pixels.height && other->classic == dest->classic;
}

}  // namespace

int32_t BltColorFill(Surface* dest, const Rect* destRect, gdi::ColorRef color) {
    if (!Usable(dest)) return DDERR_INVALIDPARAMS;
    if (dest->lost) return DDERR_SURFACELOST;
    if (dest->pixels.Empty()) return DD_OK;
    Rect area =
        Intersect(destRect != nullptr ? DevicePixels(dest->ratio, *destRect) : AllPixels(dest),
                  AllPixels(dest));
    if (IsEmpty(area)) return DD_OK;
    // A ColorRef keeps red in the low byte; the word wants it in bits 16 to 23. Example:
    // 0x00336699 becomes 0x00996633.
    const uint32_t pixel = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
    GdiFlush();
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* row = dest->pixels.Row(y);
        std::fill(row + area.left, row + area.right, pixel);
    }
    Changed(dest, area);
    return DD_OK;
}

int32_t Blt(Surface* dest, const Rect* destRect, Surface* source, const Rect* sourceRect) {
    if (!Usable(dest) || !Usable(source) || source->pixels.Empty()) return DDERR_INVALIDPARAMS;
    if (dest->lost || source->lost) return DDERR_SURFACELOST;
    Rect from = sourceRect != nullptr ? *sourceRect : WholeRect(source);
    // A source rectangle reaching outside the source, or empty, is refused rather than clipped.
    if (from.left < 0 || from.top < 0 || from.right > source->width ||
        from.bottom > source->height || from.right <= from.left || from.bottom <= from.top) {
        return DDERR_INVALIDPARAMS;
    }
    // Handled before dest's own pixels are checked, since this copy lands in the window's kept
    // frame.
    if (dest->kind == Surface::Kind::DesktopPrimary)
        return BltToDesktop(dest, destRect, source, from);
    if (dest->pixels.Empty()) return DDERR_INVALIDPARAMS;
    Rect to = destRect != nullptr ? *destRect : WholeRect(dest);
    // Repeats is asked with the same four surface-coordinate arguments that Remember stores at the
    // end.
    if (Repeats(dest, source, from, to)) return DD_OK;
    Rect into = DevicePixels(dest->ratio, to);
    Rect pixels = DevicePixels(source->ratio, from);
    // Equal device sizes need no scaling; the offset maps source onto dest. Example: into.left =
    // 100, pixels.left = 0 gives dx = 100.
    if (WidthOf(into) == WidthOf(pixels) && HeightOf(into) == HeightOf(pixels)) {
        CopyUnscaled(dest, source, into, into.left - pixels.left, into.top - pixels.top);
    } else if (!IsEmpty(into)) {
        // GDI's smoothing scaler, between the two memory DCs (it clips to the destination).
        StretchBlt(dest->pixels.dc, into.left, into.top, WidthOf(into), HeightOf(into),
                   source->pixels.dc, pixels.left, pixels.top, WidthOf(pixels), HeightOf(pixels),
                   SRCCOPY);
        // Flushed so the scaled pixels are in memory before anything reads them; the whole target
        // is marked changed, with no row comparison.
        GdiFlush();
        Changed(dest, into);
    }
    Remember(dest, source, from, to);
    return DD_OK;
}

int32_t BltFast(Surface* dest, int x, int y, Surface* source, const Rect& sourceRect) {
    if (!Usable(dest) || !Usable(source) || dest->pixels.Empty() || source->pixels.Empty())
        return DDERR_INVALIDPARAMS;
    if (dest->lost || source->lost) return DDERR_SURFACELOST;
    // An empty source rectangle is allowed and copies nothing; only an inverted one is refused.
    if (sourceRect.right < sourceRect.left || sourceRect.bottom < sourceRect.top)
        return DDERR_INVALIDPARAMS;
    Rect destRect{x, y, x + sourceRect.right - sourceRect.left,
                  y + sourceRect.bottom - sourceRect.top};
    if (Repeats(dest, source, sourceRect, destRect)) return DD_OK;
    // Placed in device pixels: the source's rectangle at the destination's pixel for (x, y).
    Rect from = DevicePixels(source->ratio, sourceRect);
    // The offset is in device pixels. Example: from.left = 20 and a destination pixel of 60 for x
    // give dx = 40.
    int dx = DevicePixel(dest->ratio, x) - from.left;
    int dy = DevicePixel(dest->ratio, y) - from.top;
    CopyUnscaled(dest, source,
                 Rect{from.left + dx, from.top + dy, from.right + dx, from.bottom + dy}, dx, dy);
    Remember(dest, source, sourceRect, destRect);
    return DD_OK;
}

int32_t BltBlend(Surface* dest, const Rect& rect, Surface* under, Surface* over, int weight) {
    // The weight is limited to 0..256 before it narrows to uint16_t for BlendRow.
    if (!Usable(dest) || dest->pixels.Empty() || !Matching(dest, under) || !Matching(dest, over) ||
        weight < 0 || weight > 256)
        return DDERR_INVALIDPARAMS;
    if (dest->lost || under->lost || over->lost) return DDERR_SURFACELOST;
    Rect area = Intersect(DevicePixels(dest->ratio, rect), AllPixels(dest));
    // The same sources, unchanged since they were last blended here: what was drawn on the
    // destination after that blend (a caption) is blended over again.
    const BlendMemo& memo = dest->lastBlend;
    // Only when both sources and both their versions match the last blend is dest's change since
    // then blended again.
    if (memo.under == under && memo.over == over && memo.underVersion == under->version &&
        memo.overVersion == over->version)
        area = Unite(area, dest->changedSinceBlend);
    if (!IsEmpty(area)) {
        GdiFlush();
        const size_t offset = static_cast<size_t>(area.left) * 4;
        const size_t bytes = static_cast<size_t>(WidthOf(area)) * 4;
        for (int y = area.top; y < area.bottom; ++y) {
            pixels::BlendRow(reinterpret_cast<uint8_t*>(dest->pixels.Row(y)) + offset,
                             reinterpret_cast<const uint8_t*>(under->pixels.Row(y)) + offset,
                             reinterpret_cast<const uint8_t*>(over->pixels.Row(y)) + offset, bytes,
                             static_cast<uint16_t>(weight));
        }
        Changed(dest, area);
    }
    // The memo is reset on every successful call, even when nothing was blended.
    dest->changedSinceBlend = Rect{};
    dest->lastBlend = BlendMemo{under, over, under->version, over->version};
    return DD_OK;
}

}  // namespace platform::display
