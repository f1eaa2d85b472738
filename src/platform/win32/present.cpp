// The present: the back surface's pixels into the frame its window keeps, and that frame onto
// the window (and its mirrors on the other monitors) with GDI.
#include <algorithm>
#include <memory>

#include "platform/common/frame_placement.h"
#include "platform/common/pixel_loops.h"
#include "platform/display.h"
#include "platform/win32/display_internal.h"
#include "platform/win32/window_record.h"
#include "platform/win32/windows_api.h"

namespace platform::display {
namespace {

// The window's kept frame, made (black) or remade at the size; `fresh` tells that it was.
KeptFrame* KeptOf(Window* window, int width, int height, bool& fresh) {
    fresh = false;
    KeptFrame* kept = window->presented.get();
    if (kept != nullptr && kept->pixels.width == width && kept->pixels.height == height)
        return kept;
    auto made = std::make_shared<KeptFrame>();
    made->pixels = NewPixels(width, height);
    if (made->pixels.Empty()) return nullptr;
    window->presented = made;
    fresh = true;
    return made.get();
}

// Wine gives a child window of another process's window no drawable of its own: what is drawn
// through the child's DC goes nowhere there, so the preview paints through its pane's DC too.
bool UnderWine() {
    static const bool wine = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

// Shows the kept frame through the foreign parent's DC, inside the child's rectangle there.
void PaintThroughParent(const KeptFrame* kept, HWND child, HWND parent, const Rect& changed) {
    RECT area{};
    GetClientRect(child, &area);
    MapWindowPoints(child, parent, reinterpret_cast<POINT*>(&area), 2);
    HDC dc = GetDCEx(parent, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
    if (dc == nullptr) return;
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    SetViewportOrgEx(dc, area.left, area.top, nullptr);
    PaintFrame(kept, child, dc, changed);
    ::ReleaseDC(parent, dc);
}

// Shows the kept frame on every window that shows it: the window itself where it changed, and
// the mirrors whole (they scale it).
void ShowEverywhere(Window* window, const Rect& changed) {
    if (window->messageOnly) return;  // nothing shows there
    const KeptFrame* kept = window->presented.get();
    auto paint = [kept](HWND target, const Rect& area) {
        HDC dc = ::GetDC(target);
        if (dc == nullptr) return;
        PaintFrame(kept, target, dc, area);
        ::ReleaseDC(target, dc);
    };
    paint(window->hwnd, changed);
    if (window->foreignParent != nullptr && UnderWine())
        PaintThroughParent(kept, window->hwnd, window->foreignParent, changed);
    for (HWND mirror : window->mirrors) paint(mirror, Rect{});
}

int WidthOf(const Rect& rect) {
    return rect.right - rect.left;
}

int HeightOf(const Rect& rect) {
    return rect.bottom - rect.top;
}

}  // namespace

void PaintFrame(const KeptFrame* kept, HWND target, HDC dc, const Rect& changed) {
    RECT client{};
    GetClientRect(target, &client);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    if (kept == nullptr || kept->pixels.Empty()) {
        FillRect(dc, &client, black);
        return;
    }
    const Pixels& frame = kept->pixels;
    FramePlacement place = PlaceFrame(client.right, client.bottom, frame.width, frame.height);
    const Rect& into = place.into;
    bool whole = IsEmpty(changed);
    if (whole) {
        // The bars around the frame.
        SaveDC(dc);
        ExcludeClipRect(dc, into.left, into.top, into.right, into.bottom);
        FillRect(dc, &client, black);
        RestoreDC(dc, -1);
    }
    if (place.pixelForPixel) {
        Rect part = whole ? Rect{0, 0, frame.width, frame.height} : changed;
        BitBlt(dc, into.left + part.left, into.top + part.top, WidthOf(part), HeightOf(part),
               frame.dc, part.left, part.top, SRCCOPY);
        return;
    }
    int mode = SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, into.left, into.top, WidthOf(into), HeightOf(into), frame.dc, 0, 0, frame.width,
               frame.height, SRCCOPY);
    SetStretchBltMode(dc, mode);
}

void PaintPresented(Window* window, HWND target, HDC dc) {
    const KeptFrame* kept = window != nullptr ? window->presented.get() : nullptr;
    PaintFrame(kept, target, dc, Rect{});
    if (window != nullptr && target == window->hwnd && window->foreignParent != nullptr &&
        UnderWine())
        PaintThroughParent(kept, target, window->foreignParent, Rect{});
}

int32_t Present(Surface* back, Window* window) {
    if (back == nullptr || back->device == nullptr || back->pixels.Empty())
        return DDERR_INVALIDPARAMS;
    if (back->lost) return DDERR_SURFACELOST;
    if (!Showing(window)) return DD_OK;
    bool fresh = false;
    KeptFrame* kept = KeptOf(window, back->pixels.width, back->pixels.height, fresh);
    if (kept == nullptr) return DDERR_GENERIC;
    Rect all = AllPixels(back);
    // Only what changed on the back surface since it was last presented here is compared,
    // and only the rows that really differ reach the screen.
    Rect compared = fresh || back->presentedTo != window ? all : back->changedSincePresent;
    back->presentedTo = window;
    back->changedSincePresent = Rect{};
    if (IsEmpty(compared)) return DD_OK;
    GdiFlush();
    const size_t offset = static_cast<size_t>(compared.left) * 4;
    pixels::RowPair rows{reinterpret_cast<uint8_t*>(kept->pixels.Row(compared.top)) + offset,
                         reinterpret_cast<const uint8_t*>(back->pixels.Row(compared.top)) + offset,
                         static_cast<ptrdiff_t>(kept->pixels.width) * 4,
                         static_cast<ptrdiff_t>(back->pixels.width) * 4,
                         static_cast<size_t>(WidthOf(compared)) * 4,
                         HeightOf(compared)};
    Rect changed{};
    for (const pixels::RowRun& run : pixels::CopyChangedRows(rows)) {
        changed = Unite(changed, Rect{compared.left, compared.top + run.first, compared.right,
                                      compared.top + run.first + run.count});
    }
    if (fresh) changed = all;
    if (!IsEmpty(changed)) ShowEverywhere(window, changed);
    return DD_OK;
}

int32_t BltToDesktop(Surface* primary, const Rect* destRect, Surface* source, const Rect& from) {
    Window* target =
        primary->clipper != nullptr ? primary->clipper->window : primary->device->window;
    if (!Showing(target)) return DD_OK;
    Rect client = window::ClientScreenRect(target);
    Rect dest = destRect != nullptr ? *destRect : client;
    if (IsEmpty(client)) return DD_OK;
    if (Repeats(primary, source, from, dest) && target->presented != nullptr) return DD_OK;
    bool fresh = false;
    KeptFrame* kept = KeptOf(target, WidthOf(client), HeightOf(client), fresh);
    if (kept == nullptr) return DDERR_GENERIC;
    Rect pixels = DevicePixels(source->ratio, from);
    // The window shows this copy alone: black around it.
    GdiFlush();
    std::fill(kept->pixels.bits,
              kept->pixels.bits + static_cast<size_t>(kept->pixels.width) * kept->pixels.height,
              0u);
    StretchBlt(kept->pixels.dc, dest.left - client.left, dest.top - client.top, WidthOf(dest),
               HeightOf(dest), source->pixels.dc, pixels.left, pixels.top, WidthOf(pixels),
               HeightOf(pixels), SRCCOPY);
    GdiFlush();
    Remember(primary, source, from, dest);
    ShowEverywhere(target, Rect{});
    return DD_OK;
}

}  // namespace platform::display
