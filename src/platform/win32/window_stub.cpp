// Placeholder definitions until the Windows back end of this service is written.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "platform/win32/windows_api.h"

namespace platform::window {
// Each entry below ignores its arguments and returns its result type's value-initialised value: an
// empty Rect or Point, nullptr, false or 0.
Rect ClientRect(Window* window) {
    return {};
}
Rect ClientScreenRect(Window* window) {
    return {};
}
// Window creation yields nullptr for every request, so no record exists to show, hide or destroy.
Window* CreateChild(WindowProc proc, unsigned long parentXid, int width, int height) {
    return nullptr;
}
Window* CreateFullScreen(WindowProc proc, const char* title, FrameOptions options) {
    return nullptr;
}
Window* CreateFullScreenIn(WindowProc proc, const char* title, unsigned long targetXid,
                           FrameOptions options) {
    return nullptr;
}
// Returns 0 without passing the message to any observer.
intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return {};
}
void Destroy(Window* window) {}
void EnableInputMethod(bool enable) {}
bool ForeignClientSize(unsigned long xid, int& width, int& height) {
    return {};
}
bool ForwardToForeignParent(Window* window, uint32_t message, intptr_t lParam) {
    return {};
}
Point GetCursorPos() {
    return {};
}
void Hide(Window* window) {}
unsigned long RootWindowId() {
    return {};
}
void Show(Window* window) {}
// A display count of 0 never reads as hidden under the below-zero rule, and no hidden-cursor hook
// is called.
int ShowCursor(bool show) {
    return {};
}
}  // namespace platform::window
