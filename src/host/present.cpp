#include "core/dd_objects.h"
#include "host/frame_loop.h"
#include "platform/window.h"

namespace dd = platform::display;

void PresentBackSurface(HWND hWnd) {
    VINFO* lpVInfo = GetVInfo();
    platform::Rect rcSource{0, 0, lpVInfo->nScrnWidth, lpVInfo->nScrnHeight};
    int32_t hResult = dd::DD_OK;
    if (lpVInfo->nRunMode == MODE_PREVIEW) {
        platform::Rect rcDest{};
        GetClientScreenRect(hWnd, &rcDest);
        hResult = dd::Blt(DDPrimary, &rcDest, DDBack, &rcSource);
    } else {
        hResult = dd::BltFast(DDPrimary, 0, 0, DDBack, rcSource);
    }
    if (hResult == dd::DDERR_SURFACELOST) {
        dd::Restore(DDPrimary);
        dd::Restore(DDBack);
    }
}

void GetClientScreenRect(HWND hWnd, platform::Rect* lpRect) {
    if (lpRect == nullptr) return;
    *lpRect = platform::window::ClientScreenRect(hWnd);
}
