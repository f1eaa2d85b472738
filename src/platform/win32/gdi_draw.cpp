// Drawing through a device context: text, rectangles and block copies with GDI, at the device
// pixels of the surface so that they come out sharp.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/gdi.h"
#include "platform/win32/device_context.h"
#include "platform/win32/display_internal.h"
#include "platform/win32/gdi_objects.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace platform::gdi {
namespace {

std::wstring TextOf(const char* text, int length) {
    if (text == nullptr) return std::wstring();
    // A negative length means the text ends at its first NUL.
    if (length < 0) length = static_cast<int>(std::strlen(text));
    return win32::Utf8ToWide(std::string_view(text, static_cast<size_t>(length)));
}

// The device size of the text's cell in the context's font.
SIZE DeviceExtent(DeviceContext* dc, const std::wstring& text) {
    SIZE size{};
    // The font is selected only for the measurement, and the previous object is put back.
    HGDIOBJ previous = ::SelectObject(dc->hdc, FontFor(dc));
    GetTextExtentPoint32W(dc->hdc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc->hdc, previous);
    return size;
}

void Fill(DeviceContext* dc, const Rect& area, HBRUSH brush) {
    // Empty or inverted areas are skipped.
    if (area.right <= area.left || area.bottom <= area.top) return;
    RECT rect{area.left, area.top, area.right, area.bottom};
    FillRect(dc->hdc, &rect, brush);
}

}  // namespace

bool GetTextExtentPoint32(DeviceContext* dc, const char* text, int length, Size* size) {
    if (dc == nullptr || size == nullptr) return false;
    SIZE device = DeviceExtent(dc, TextOf(text, length));
    // Device pixels go back to logical ones through the inverted ratio: at 3/2, 30 device pixels
    // measure 30 * 2 / 3 = 20.
    size->cx = ::MulDiv(device.cx, dc->ratio.den, dc->ratio.num);
    size->cy = ::MulDiv(device.cy, dc->ratio.den, dc->ratio.num);
    return true;
}

bool TextOut(DeviceContext* dc, int x, int y, const char* text, int length) {
    if (dc == nullptr) return false;
    // Still success, so callers treat it like a drawn call.
    if (dc->bits == nullptr) return true;  // a context without pixels draws nothing
    std::wstring wide = TextOf(text, length);
    if (wide.empty()) return true;
    const int left = DevicePixel(dc->ratio, x);
    const int top = DevicePixel(dc->ratio, y);
    HGDIOBJ previous = ::SelectObject(dc->hdc, FontFor(dc));
    SIZE cell{};
    GetTextExtentPoint32W(dc->hdc, wide.c_str(), static_cast<int>(wide.size()), &cell);
    ::TextOutW(dc->hdc, left, top, wide.c_str(), static_cast<int>(wide.size()));
    ::SelectObject(dc->hdc, previous);
    bool turned = dc->font != nullptr && dc->font->font.lfEscapement != 0;
    // The cell, with room for what reaches past it (italic overhangs, smoothing); turned text
    // may land anywhere around its origin.
    int margin = turned ? std::max(cell.cx, cell.cy) : cell.cy / 2 + 2;
    Drew(dc, Rect{left - margin, top - margin, left + cell.cx + margin, top + cell.cy + margin});
    return true;
}

bool Rectangle(DeviceContext* dc, int left, int top, int right, int bottom) {
    if (dc == nullptr) return false;
    if (dc->bits == nullptr) return true;
    // Swapped corners are put in order, so both corner orders draw the same box.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    int width = right - left;
    int height = bottom - top;
    if (width < 1 || height < 1) return true;
    // With nothing selected, a white brush and black pen are used.
    Object* brush = dc->brush != nullptr ? dc->brush : GetStockObject(WHITE_BRUSH);
    Object* pen = dc->pen != nullptr ? dc->pen : GetStockObject(BLACK_PEN);
    Rect area = DevicePixels(dc->ratio, Rect{left, top, right, bottom});
    // A brush of style PS_NULL fills nothing.
    if (brush->penStyle != PS_NULL) Fill(dc, area, BrushOf(brush));
    if (pen->penStyle != PS_NULL) {
        // The outline lies inside the rectangle, pen width (logical) pixels thick.
        int line = std::min({pen->penWidth, width, height});
        Rect inner =
            DevicePixels(dc->ratio, Rect{left + line, top + line, right - line, bottom - line});
        HBRUSH outline = BrushOf(pen);
        if (inner.right <= inner.left || inner.bottom <= inner.top) {
            // A box too small for a hollow centre is filled wholly with the pen's colour.
            Fill(dc, area, outline);
        } else {
            // Top and bottom bands run full width; the side bands fill only between them, so
            // corners are painted once.
            Fill(dc, Rect{area.left, area.top, area.right, inner.top}, outline);
            Fill(dc, Rect{area.left, inner.bottom, area.right, area.bottom}, outline);
            Fill(dc, Rect{area.left, inner.top, inner.left, inner.bottom}, outline);
            Fill(dc, Rect{inner.right, inner.top, area.right, inner.bottom}, outline);
        }
    }
    Drew(dc, area);
    return true;
}

bool BitBlt(DeviceContext* dest, int x, int y, int width, int height, DeviceContext* source, int sx,
            int sy, uint32_t rop) {
    // Only SRCCOPY is supported; other raster operations fail.
    if (dest == nullptr || source == nullptr || rop != SRCCOPY) return false;
    if (dest->bits == nullptr || source->bits == nullptr || width <= 0 || height <= 0) return true;
    Rect to = DevicePixels(dest->ratio, Rect{x, y, x + width, y + height});
    int fromX = DevicePixel(source->ratio, sx);
    int fromY = DevicePixel(source->ratio, sy);
    // The block as far as it lies on the source, then on the destination.
    Rect inSource = display::Intersect(
        Rect{fromX, fromY, fromX + to.right - to.left, fromY + to.bottom - to.top},
        Rect{0, 0, source->width, source->height});
    // dx and dy carry a point on the source to its place on the destination.
    int dx = to.left - fromX;
    int dy = to.top - fromY;
    // Clipping against the source and then the destination leaves a block valid on both: a block
    // from source x -5 loses its first 5 columns.
    Rect into = display::Intersect(
        Rect{inSource.left + dx, inSource.top + dy, inSource.right + dx, inSource.bottom + dy},
        Rect{0, 0, dest->width, dest->height});
    if (display::IsEmpty(into)) return true;
    ::BitBlt(dest->hdc, into.left, into.top, into.right - into.left, into.bottom - into.top,
             source->hdc, into.left - dx, into.top - dy, SRCCOPY);
    Drew(dest, into);
    return true;
}

}  // namespace platform::gdi
