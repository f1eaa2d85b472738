// Drawing decoded pictures and their softened copies into a device context's DIB section.
#include <algorithm>
#include <cmath>
#include <new>

#include "platform/common/backdrop_pixels.h"
#include "platform/win32/device_context.h"
#include "platform/win32/picture_record.h"

namespace platform::picture {
namespace {

// The part of `area` inside the context's pixels.
Rect Clipped(const gdi::DeviceContext& dc, const Rect& area) {
    // Only the context's bounds are applied; `area` may lie partly or wholly outside them.
    return Rect{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, dc.width),
                std::min(area.bottom, dc.height)};
}

bool Drawable(const gdi::DeviceContext* dc, const Rect& area) {
    return dc != nullptr && dc->bits != nullptr && area.right > area.left && area.bottom > area.top;
}

// Copies `pixels` (scaled to width x height, its top left at `origin`) into the clip of `area`
// in the context: only the rows and columns that show are produced.
bool Place(const Pixels& pixels, int width, int height, Point origin, gdi::DeviceContext* dc,
           const Rect& area) {
    const Rect clip = Clipped(*dc, area);
    // An area that is wholly off the context draws nothing and still counts as success.
    if (clip.right <= clip.left || clip.bottom <= clip.top) return true;
    // `into` points at the first visible pixel; the context's stride counts 32-bit words.
    uint32_t* into = dc->bits + static_cast<ptrdiff_t>(clip.top) * dc->stride + clip.left;
    const int columns = clip.right - clip.left;
    const int rows = clip.bottom - clip.top;
    // The source offset is the clip's distance from `origin`. A clip starting 5 columns into the
    // area reads from column 5 of the pixels.
    if (width == pixels.width && height == pixels.height) {
        // Exactly the decoded size: pixel for pixel, with no WIC object at all.
        for (int y = 0; y < rows; ++y)
            std::copy_n(pixels.words.data() +
                            static_cast<ptrdiff_t>(clip.top - origin.y + y) * pixels.width +
                            (clip.left - origin.x),
                        columns, into + static_cast<ptrdiff_t>(y) * dc->stride);
        return true;
    }
    if (!wic::ScalerSmooths()) {
        // Resampled whole by our own scaler, then placed pixel for pixel.
        const Pixels resized = Resized(pixels, width, height);
        // The resized pixels have exactly width x height, so this call takes the copy path above
        // and goes no deeper.
        return !resized.Empty() && Place(resized, width, height, origin, dc, area);
    }
    wic::Com<IWICBitmap> bitmap = wic::BitmapOver(pixels.words.data(), pixels.width, pixels.height);
    wic::Com<IWICBitmapSource> scaled;
    if (bitmap) scaled = wic::Scaled(bitmap.Get(), width, height);
    if (!scaled) return false;
    // Only the visible rectangle of the scaled image is produced, in its own coordinates.
    const WICRect part{clip.left - origin.x, clip.top - origin.y, columns, rows};
    const UINT stride = static_cast<UINT>(dc->stride) * 4;
    // The last row needs only its own columns. With a stride of 1024 words, 10 rows and 100
    // columns, this is 4096 * 9 + 400 = 37264 bytes.
    const UINT bytes = stride * static_cast<UINT>(rows - 1) + static_cast<UINT>(columns) * 4;
    return SUCCEEDED(scaled->CopyPixels(&part, stride, bytes, reinterpret_cast<BYTE*>(into)));
}

}  // namespace

bool Draw(Picture* picture, gdi::DeviceContext* dc, const Rect& pixels) {
    if (picture == nullptr || picture->decoded.Empty() || !Drawable(dc, pixels)) return false;
    try {
        return Place(picture->decoded, pixels.right - pixels.left, pixels.bottom - pixels.top,
                     Point{pixels.left, pixels.top}, dc, pixels);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool MakeBackdrop(Picture* picture) {
    if (picture == nullptr || picture->decoded.Empty()) return false;
    // The backdrop is kept until Decode clears it, so it is made once for each decoded size.
    if (!picture->backdrop.Empty()) return true;
    const Pixels& decoded = picture->decoded;
    const bool wide = decoded.width >= decoded.height;
    // The long side becomes kBackdropLongSide and the other side keeps the proportion, rounded, at
    // least 1. A 3000x2000 picture gets a height of round(kBackdropLongSide * 2 / 3).
    const int width = wide ? kBackdropLongSide
                           : std::max(1, static_cast<int>(std::lround(
                                             kBackdropLongSide *
                                             static_cast<double>(decoded.width) / decoded.height)));
    const int height =
        wide ? std::max(
                   1, static_cast<int>(std::lround(
                          kBackdropLongSide * static_cast<double>(decoded.height) / decoded.width)))
             : kBackdropLongSide;
    try {
        picture->backdrop = Resized(decoded, width, height);
    } catch (const std::bad_alloc&) {
        picture->backdrop = {};
    }
    Pixels& backdrop = picture->backdrop;
    if (backdrop.Empty()) return false;
    // The small copy is softened in place; DrawBackdrop only enlarges it.
    SoftenBackdrop(backdrop.words.data(), backdrop.width, backdrop.height, backdrop.width);
    return true;
}

bool DrawBackdrop(Picture* picture, gdi::DeviceContext* dc, const Rect& pixels) {
    if (!MakeBackdrop(picture) || !Drawable(dc, pixels)) return false;
    const Pixels& backdrop = picture->backdrop;
    const int areaWidth = pixels.right - pixels.left;
    const int areaHeight = pixels.bottom - pixels.top;
    // Enlarged to cover the area, centred: what passes its edges is cut.
    const double scale = std::max(static_cast<double>(areaWidth) / backdrop.width,
                                  static_cast<double>(areaHeight) / backdrop.height);
    // std::max keeps rounding from leaving the size a pixel short of the area.
    const int width = std::max(areaWidth, static_cast<int>(std::ceil(backdrop.width * scale)));
    const int height = std::max(areaHeight, static_cast<int>(std::ceil(backdrop.height * scale)));
    const Point origin{pixels.left + (areaWidth - width) / 2,
                       pixels.top + (areaHeight - height) / 2};
    try {
        return Place(backdrop, width, height, origin, dc, pixels);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace platform::picture
