#include "display/picture_load.h"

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

struct Placement {
    int x;
    int y;
    int cx;
    int cy;
};

// Centred at natural size when it fits (a margin of -1 halves to 0 and counts as fitting);
// otherwise the side whose halved margin is more negative is fitted, the other scaled alike.
Placement PlacePicture(int cw, int ch, int w, int h) {
    int mx = (cw - w) / 2;
    int my = (ch - h) / 2;
    DebugTrace("DDLoadPicture : CenterX = %d / CenterY = %d", mx, my);
    if (mx >= 0 && my >= 0) return Placement{mx, my, w, h};
    if (mx < my) {
        int ny = static_cast<int>(static_cast<double>(cw) / w * h);
        return Placement{0, (ch - ny) / 2, cw, ny};
    }
    int nx = static_cast<int>(static_cast<double>(ch) / h * w);
    return Placement{(cw - nx) / 2, 0, nx, ch};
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
// prefetch did not get it, and skips it as before when it does not load.
// The size of the placement in the slot's device pixels: pictures are decoded and scaled
// straight to what they cover on the screen.
void DeviceSizeOf(dd::PixelRatio ratio, const Placement& place, int* lpWidth, int* lpHeight) {
    platform::Rect rcPixels = dd::DevicePixels(
        ratio, platform::Rect{place.x, place.y, place.x + place.cx, place.y + place.cy});
    *lpWidth = rcPixels.right - rcPixels.left;
    *lpHeight = rcPixels.bottom - rcPixels.top;
}

void PrefetchNextPicture(int cw, int ch, dd::PixelRatio ratio) {
    VINFO* lpVInfo = GetVInfo();
    if (lpVInfo->nPictureCount <= 0 || lpVInfo->lpPictureList == nullptr) return;
    int nNext = NextPicturePos(lpVInfo->nPicturePos, lpVInfo->nPictureCount);
    const char* lpszNext = lpVInfo->lpPictureList[nNext];
    if (lpszNext == nullptr || lpszNext[0] == '\0') return;
    picture::Prefetch(lpszNext, [cw, ch, ratio](int w, int h, int& cx, int& cy) {
        DeviceSizeOf(ratio, PlacePicture(cw, ch, w, h), &cx, &cy);
    });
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
    int cw = 0;
    int ch = 0;
    GetClientSize(hWnd, &cw, &ch);
    // The slots, made on the show's first turn, take the back surface's size and ratio.
    PrefetchNextPicture(cw, ch, dd::RatioOf(DDBack));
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
    int cw = 0;
    int ch = 0;
    GetClientSize(hWnd, &cw, &ch);
    DebugTrace("DDLoadPicture : ClientWidth = %d / ClientHeight = %d", cw, ch);
    // The decoder reports the upright picture's size in pixels directly, so no conversion
    // through the context's resolution is needed.
    int w = 0;
    int h = 0;
    picture::NaturalSize(lpPicture, w, h);
    Placement place = PlacePicture(cw, ch, w, h);
    // Decoded before the slot is touched, so a picture that turns out corrupt leaves the slot
    // as it was. A slot whose context cannot be had (lost) is left alone too.
    gdi::DeviceContext* hDC = nullptr;
    int nPixelWidth = 0;
    int nPixelHeight = 0;
    dd::PixelRatio ratio = dd::RatioOf(lpPictureSlot[n].lpSurface);
    DeviceSizeOf(ratio, place, &nPixelWidth, &nPixelHeight);
    if (place.cx <= 0 || place.cy <= 0 || nPixelWidth <= 0 || nPixelHeight <= 0 ||
        !picture::Decode(lpPicture, nPixelWidth, nPixelHeight) ||
        (hDC = dd::GetDC(lpPictureSlot[n].lpSurface)) == nullptr) {
        picture::Release(lpPicture);
        return 0;
    }
    BlankSlot(hDC, cw, ch);
    picture::Draw(lpPicture, hDC, place.x, place.y, place.cx, place.cy);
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
    PrefetchNextPicture(cw, ch, ratio);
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
    VINFO* lpVInfo = GetVInfo();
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
        lpPictureSlot[i].lpSurface = lpSurface;
        gdi::DeviceContext* hDC = dd::GetDC(lpSurface);
        BlankSlot(hDC, lpVInfo->nScrnWidth, lpVInfo->nScrnHeight);
        dd::ReleaseDC(lpSurface, hDC);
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
