#include "display/picture_load.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/dd_objects.h"
#include "core/services.h"
#include "display/dd_setup.h"
#include "platform/gdi.h"

namespace dd = platform::display;
namespace gdi = platform::gdi;
namespace picture = platform::picture;

PictureSlot* lpPictureSlot = nullptr;
int nPictureSlotCount = 0;

namespace {

// The classic frame's width: wider frames place pictures whole.
constexpr int kClassicWidth = 640;

// Where pictures go: the logical client size, device pixels per logical pixel, and the slot's
// device pixels that reach the screen.
struct PictureArea {
    int cw;
    int ch;
    dd::PixelRatio ratio;
    platform::Rect rcShown;
};

// A placement in logical pixels (what rcPicture holds) and the device pixels the picture covers.
struct Placement {
    int x;
    int y;
    int cx;
    int cy;
    platform::Rect rcPixels;
};

PictureArea AreaOf(HWND hWnd, dd::Surface* lpSurface) {
    PictureArea area{0, 0, dd::RatioOf(lpSurface), dd::ShownPixels(lpSurface)};
    GetClientSize(hWnd, &area.cw, &area.ch);
    return area;
}

// Centred at natural size when it fits (a margin of -1 halves to 0 and counts as fitting);
// otherwise the side whose halved margin is more negative is fitted, the other scaled alike.
Placement PlaceByMargins(const PictureArea& area, int w, int h) {
    int cw = area.cw;
    int ch = area.ch;
    int mx = (cw - w) / 2;
    int my = (ch - h) / 2;
    Placement place{mx, my, w, h, {}};
    if (mx < 0 || my < 0) {
        if (mx < my) {
            int ny = static_cast<int>(static_cast<double>(cw) / w * h);
            place = Placement{0, (ch - ny) / 2, cw, ny, {}};
        } else {
            int nx = static_cast<int>(static_cast<double>(ch) / h * w);
            place = Placement{(cw - nx) / 2, 0, nx, ch, {}};
        }
    }
    place.rcPixels = dd::DevicePixels(
        area.ratio, platform::Rect{place.x, place.y, place.x + place.cx, place.y + place.cy});
    return place;
}

// The last logical edge whose device pixel is at or before the device pixel p (p >= 0).
int LogicalAtOrBefore(int p, dd::PixelRatio ratio) {
    int64_t scaled = (static_cast<int64_t>(p) + 1) * ratio.den;
    return static_cast<int>((scaled + ratio.num - 1) / ratio.num - 1);
}

// The first logical edge whose device pixel is at or after the device pixel p (p >= 0).
int LogicalAtOrAfter(int p, dd::PixelRatio ratio) {
    int64_t scaled = static_cast<int64_t>(p) * ratio.den;
    return static_cast<int>((scaled + ratio.num - 1) / ratio.num);
}

// Placed in the device pixels the screen shows, so that a picture of the screen's size is drawn
// pixel for pixel: natural size when that fits, else fitted whole by the smaller scale factor
// (never cut, never larger than the screen); centred. The logical placement is the rectangle
// of logical pixels around it.
Placement PlaceWhole(const PictureArea& area, int w, int h) {
    const platform::Rect& rcShown = area.rcShown;
    int64_t sw = rcShown.right - rcShown.left;
    int64_t sh = rcShown.bottom - rcShown.top;
    platform::Rect rcNatural = dd::DevicePixels(area.ratio, platform::Rect{0, 0, w, h});
    int64_t pw = rcNatural.right;
    int64_t ph = rcNatural.bottom;
    if (pw > sw || ph > sh) {
        if (sw * h <= sh * w) {
            pw = sw;
            ph = std::max<int64_t>(1, sw * h / w);
        } else {
            ph = sh;
            pw = std::max<int64_t>(1, sh * w / h);
        }
    }
    int left = rcShown.left + static_cast<int>((sw - pw) / 2);
    int top = rcShown.top + static_cast<int>((sh - ph) / 2);
    Placement place{};
    place.rcPixels =
        platform::Rect{left, top, left + static_cast<int>(pw), top + static_cast<int>(ph)};
    place.x = LogicalAtOrBefore(left, area.ratio);
    place.y = LogicalAtOrBefore(top, area.ratio);
    place.cx = LogicalAtOrAfter(place.rcPixels.right, area.ratio) - place.x;
    place.cy = LogicalAtOrAfter(place.rcPixels.bottom, area.ratio) - place.y;
    return place;
}

Placement PlacePicture(const PictureArea& area, int w, int h) {
    DebugTrace("DDLoadPicture : CenterX = %d / CenterY = %d", (area.cw - w) / 2, (area.ch - h) / 2);
    if (w <= 0 || h <= 0) return Placement{0, 0, 0, 0, {}};
    return area.cw > kClassicWidth ? PlaceWhole(area, w, h) : PlaceByMargins(area, w, h);
}

// The device pixels of the whole slot, which the softened background covers.
platform::Rect SlotPixels(const PictureArea& area) {
    return dd::DevicePixels(area.ratio, platform::Rect{0, 0, area.cw, area.ch});
}

// Paints the whole slot black with the black brush and the context's current pen.
void BlankSlot(gdi::DeviceContext* hDC, int nWidth, int nHeight) {
    gdi::Object* hBrush = GetVInfo()->hBlackBrush;
    // Without the start-up brush the slot would turn white; the shared black brush stands in.
    if (hBrush == nullptr) hBrush = gdi::GetStockObject(gdi::BLACK_BRUSH);
    gdi::Object* hOldBrush = gdi::SelectObject(hDC, hBrush);
    gdi::Rectangle(hDC, -10, -10, nWidth + 20, nHeight + 20);
    gdi::SelectObject(hDC, hOldBrush);
}

// Decodes the picture after this one in the background while this one is shown, so that the
// next change does not wait for the decoder (a large photo takes a tenth of a second and more,
// which would lengthen the hold). The next change still reads the file itself when the
// prefetch did not get it, and skips it as before when it does not load. It is decoded at the
// size of its placement in device pixels, the one the draw uses.
void PrefetchNextPicture(const PictureArea& area) {
    VINFO* lpVInfo = GetVInfo();
    if (lpVInfo->nPictureCount <= 0 || lpVInfo->lpPictureList == nullptr) return;
    int nNext = NextPicturePos(lpVInfo->nPicturePos, lpVInfo->nPictureCount);
    const char* lpszNext = lpVInfo->lpPictureList[nNext];
    if (lpszNext == nullptr || lpszNext[0] == '\0') return;
    auto sizeFor = [area](int w, int h, int& cx, int& cy) {
        platform::Rect rcPixels = PlacePicture(area, w, h).rcPixels;
        cx = rcPixels.right - rcPixels.left;
        cy = rcPixels.bottom - rcPixels.top;
    };
    picture::Prefetch(lpszNext, sizeFor, lpVInfo->bBackground == 1);
}

bool ValidSlot(int n) {
    return lpPictureSlot != nullptr && n >= 0 && n < nPictureSlotCount;
}

}  // namespace

int LoadFileToHGlobal(const char* lpszFileName, HGLOBAL* lphGlobal) {
    *lphGlobal = lpszFileName != nullptr ? picture::OpenFile(lpszFileName) : nullptr;
    return *lphGlobal != nullptr ? 1 : 0;
}

int LoadPictureFromFile(const char* lpszFileName, picture::Picture** lplpPicture) {
    HGLOBAL hGlobal = nullptr;
    if (!LoadFileToHGlobal(lpszFileName, &hGlobal)) return 0;
    picture::Picture* lpPicture = picture::Open(hGlobal);
    if (lpPicture == nullptr) return 0;
    picture::Release(*lplpPicture);
    *lplpPicture = lpPicture;
    return 1;
}

void DDPrefetchNextPicture(HWND hWnd) {
    if (DDBack == nullptr) return;
    // The slots, made on the show's first turn, take the back surface's size and ratio.
    PrefetchNextPicture(AreaOf(hWnd, DDBack));
}

int DDLoadPicture(HWND hWnd, int n, const char* lpszFileName, int* lpX, int* lpY, int* lpWidth,
                  int* lpHeight) {
    if (lpszFileName == nullptr || lpszFileName[0] == '\0') return 1;
    if (!ValidSlot(n)) return 0;
    // When input cut the wait for the prefetch short, the file is not read again here: its
    // read may be stuck, and the input is about to end the show.
    bool bGaveUp = false;
    picture::Picture* lpPicture = picture::TakePrefetched(lpszFileName, &bGaveUp);
    if (lpPicture == nullptr && (bGaveUp || !LoadPictureFromFile(lpszFileName, &lpPicture)))
        return 0;
    DebugTrace("DDLoadPicture : LoadPictureFromFile OK");
    PictureArea area = AreaOf(hWnd, lpPictureSlot[n].lpSurface);
    DebugTrace("DDLoadPicture : ClientWidth = %d / ClientHeight = %d", area.cw, area.ch);
    // The decoder reports the upright picture's size in pixels directly, so no conversion
    // through the context's resolution is needed.
    int w = 0;
    int h = 0;
    picture::NaturalSize(lpPicture, w, h);
    Placement place = PlacePicture(area, w, h);
    // Decoded before the slot is touched, so a picture that turns out corrupt leaves the slot
    // as it was. A slot whose context cannot be had (lost) is left alone too.
    gdi::DeviceContext* hDC = nullptr;
    const platform::Rect& rcPixels = place.rcPixels;
    int nPixelWidth = rcPixels.right - rcPixels.left;
    int nPixelHeight = rcPixels.bottom - rcPixels.top;
    if (place.cx <= 0 || place.cy <= 0 || nPixelWidth <= 0 || nPixelHeight <= 0 ||
        !picture::Decode(lpPicture, nPixelWidth, nPixelHeight) ||
        (hDC = dd::GetDC(lpPictureSlot[n].lpSurface)) == nullptr) {
        picture::Release(lpPicture);
        return 0;
    }
    if (GetVInfo()->bBackground != 1 || !picture::DrawBackdrop(lpPicture, hDC, SlotPixels(area)))
        BlankSlot(hDC, area.cw, area.ch);
    picture::Draw(lpPicture, hDC, rcPixels);
    *lpX = place.x;
    *lpY = place.y;
    *lpWidth = place.cx;
    *lpHeight = place.cy;
    dd::ReleaseDC(lpPictureSlot[n].lpSurface, hDC);
    // The caption shows the date of the picture slot 0 holds.
    auto& date = GetVInfo()->stPictureDate;
    if (n == 0 && !picture::DateTaken(lpPicture, date.year, date.month, date.day)) date = {};
    picture::Release(lpPicture);
    char* lpszSlotName = lpPictureSlot[n].szFileName;
    if (lpszFileName != lpszSlotName) {
        std::strncpy(lpszSlotName, lpszFileName, MAX_PATH_BUFFER - 1);
        lpszSlotName[MAX_PATH_BUFFER - 1] = '\0';
    }
    PrefetchNextPicture(area);
    return 1;
}

void DDDrawPicture(HWND hWnd, int n, int dx, int dy, int left, int top, int right, int bottom) {
    if (!ValidSlot(n)) return;
    int cw = 0;
    int ch = 0;
    GetClientSize(hWnd, &cw, &ch);
    if (dx - left + right > cw) right = cw - dx + left;
    if (dy - top + bottom > ch) bottom = ch - dy + top;
    if (dx < 0) {
        left = left - dx;
        dx = 0;
    }
    if (dy < 0) {
        top = top - dy;
        dy = 0;
    }
    if (right < left || bottom < top) return;
    DebugTrace("DDDrawPicture : x2 = %d / y2 = %d", right, bottom);
    platform::Rect rcSource{left, top, right, bottom};
    int32_t hResult = dd::BltFast(DDBack, dx, dy, lpPictureSlot[n].lpSurface, rcSource);
    DebugTrace("RECT LEFT       => %d", left);
    DebugTrace("RECT TOP        => %d", top);
    DebugTrace("RECT RIGHT      => %d", right);
    DebugTrace("RECT BOTTOM     => %d", bottom);
    DebugTrace("DDBack->BltFast => %d", hResult);
    if (hResult == dd::DDERR_SURFACELOST) DDRecoverSurfaceLost(hWnd);
}

int32_t DDClearBack() {
    platform::Rect rcClient = platform::window::ClientRect(GetVInfo()->hWnd);
    return dd::BltColorFill(DDBack, &rcClient, gdi::Rgb(0, 0, 0));
}

int DDCreatePictureSlots(HWND hWnd, int nCount) {
    if (nCount <= 0) return 0;
    lpPictureSlot =
        static_cast<PictureSlot*>(std::calloc(static_cast<size_t>(nCount), sizeof(PictureSlot)));
    if (lpPictureSlot == nullptr) return 0;
    nPictureSlotCount = nCount;
    int cw = 0;
    int ch = 0;
    GetClientSize(hWnd, &cw, &ch);
    for (int i = 0; i < nCount; i++) {
        dd::Surface* lpSurface = dd::CreateOffscreen(DDObject, cw, ch);
        if (lpSurface == nullptr) {
            DDReleasePictureSlots();
            return 0;
        }
        // A new surface reads black: a slot that no change draws on (slot 1 under the plain
        // change) takes no memory.
        lpPictureSlot[i].lpSurface = lpSurface;
    }
    return 1;
}

void DDReleasePictureSlots() {
    if (lpPictureSlot == nullptr) return;
    for (int i = 0; i < nPictureSlotCount; i++) {
        if (lpPictureSlot[i].lpSurface != nullptr) {
            dd::Release(lpPictureSlot[i].lpSurface);
            lpPictureSlot[i].lpSurface = nullptr;
        }
    }
    std::free(lpPictureSlot);
    lpPictureSlot = nullptr;
    nPictureSlotCount = 0;
}

void GetClientSize(HWND hWnd, int* lpWidth, int* lpHeight) {
    platform::Rect rcClient = platform::window::ClientRect(hWnd);
    *lpWidth = rcClient.right - rcClient.left;
    *lpHeight = rcClient.bottom - rcClient.top;
}
