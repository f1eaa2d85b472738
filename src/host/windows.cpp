#include "host/windows.h"

#include "platform/messages.h"
#include "platform/window.h"

int CreateFullWindow(void* /*hInstance*/, HWND* lphWnd) {
    *lphWnd = platform::window::CreateMessageWindow(ScreenSaverFullWindowProc);
    return *lphWnd != nullptr ? 1 : 0;
}

int CreatePreviewWindow(void* /*hInstance*/, unsigned long /*hParent*/, HWND* lphWnd) {
    *lphWnd = platform::window::CreateMessageWindow(ScreenSaverPreviewWindowProc);
    return *lphWnd != nullptr ? 1 : 0;
}

intptr_t ScreenSaverFullWindowProc(HWND hWnd, uint32_t uMsg, uintptr_t /*wParam*/, intptr_t /*lParam*/) {
    if (uMsg == platform::WM_CLOSE) platform::window::Destroy(hWnd);
    if (uMsg == platform::WM_DESTROY) OnDestroyWindow();
    return 0;
}

intptr_t ScreenSaverPreviewWindowProc(HWND hWnd, uint32_t uMsg, uintptr_t wParam, intptr_t lParam) {
    return ScreenSaverFullWindowProc(hWnd, uMsg, wParam, lParam);
}

void OnDestroyWindow() {
    ReleaseVInfo();
    platform::messages::PostQuit(0);
}

void PostCloseOnEscape(uintptr_t nKeyCode, HWND hWnd) {
    if (nKeyCode == 27) platform::messages::Post(hWnd, platform::WM_CLOSE, 0, 0);
}
