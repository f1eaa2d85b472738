// Other programs' windows: the Control Panel's pane a preview lives in. Windows has no window of
// a screen-saver daemon to draw in, so the show inside another window is refused.
#include "platform/win32/window_registry.h"
#include "platform/win32/windows_api.h"

namespace platform::window {
namespace {

HWND ForeignHandle(unsigned long id) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(id));
}

}  // namespace

unsigned long ForeignParent(Window* window) {
    if (!IsWindow(window)) return 0;
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window->foreignParent));
}

bool ForwardToForeignParent(Window* window, uint32_t message, intptr_t lParam) {
    if (!IsWindow(window) || window->foreignParent == nullptr) return false;
    HWND parent = window->foreignParent;
    if (!::IsWindow(parent)) return false;
    if (message == WM_CONTEXTMENU) {
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(parent, &at);
        return PostMessageW(parent, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(parent),
                            MAKELPARAM(at.x, at.y)) != 0;
    }
    if (message == WM_HELP) {
        // WM_HELP carries a pointer no other process can read: the pane gets the F1 key itself.
        return PostMessageW(parent, WM_KEYDOWN, VK_F1, 1) != 0 &&
               PostMessageW(parent, WM_KEYUP, VK_F1, static_cast<LPARAM>(0xC0000001u)) != 0;
    }
    return false;
}

bool ForeignClientSize(unsigned long xid, int& width, int& height) {
    HWND hwnd = ForeignHandle(xid);
    RECT client{};
    if (hwnd == nullptr || !::IsWindow(hwnd) || !GetClientRect(hwnd, &client)) return false;
    width = client.right - client.left;
    height = client.bottom - client.top;
    return true;
}

Window* CreateFullScreenIn(WindowProc /*proc*/, const char* /*title*/, unsigned long /*targetXid*/,
                           FrameOptions /*options*/) {
    return nullptr;
}

unsigned long RootWindowId() {
    return 0;
}

}  // namespace platform::window
