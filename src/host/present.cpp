/*
 * Presents the back surface to the window, restoring the primary and back surfaces when a present
 * reports them lost, and gives the client rectangle on screen.
 */
#include "core/dd_objects.h"
#include "host/frame_loop.h"
#include "platform/window.h"

namespace dd = platform::display;

void PresentBackSurface(HWND hWnd) {
    if (dd::Present(DDBack, hWnd) == dd::DDERR_SURFACELOST) {
        dd::Restore(DDPrimary);
        dd::Restore(DDBack);
    }
}

void GetClientScreenRect(HWND hWnd, platform::Rect* lpRect) {
    if (lpRect == nullptr) return;
    *lpRect = platform::window::ClientScreenRect(hWnd);
}
