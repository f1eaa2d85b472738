/*
 * Host services: an error box that first flips the display to the GDI surface so the box shows, a
 * trace call that ignores its arguments, and the client rectangle on screen.
 */
#include "host/host_services.h"

#include "display/dd_objects.h"
#include "platform/display.h"
#include "platform/system.h"

int ErrorMessageBox(HWND hOwner, const char* lpszText) {
    if (DDObject != nullptr) platform::display::FlipToGDISurface(DDObject);
    platform::system::MessageBox(hOwner, lpszText, "Vellora-DX", platform::system::BoxStyle::Ok);
    return 0;
}

void DebugTrace(const char* /*lpszFormat*/, ...) {}

void GetClientScreenRect(HWND hWnd, platform::Rect* lpRect) {
    if (lpRect == nullptr) return;
    *lpRect = platform::window::ClientScreenRect(hWnd);
}
