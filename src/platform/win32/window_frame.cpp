// The frame a window of the show draws in and the client size the show sees, kept on its record.
#include "platform/win32/window_registry.h"
#include "platform/win32/windows_api.h"

namespace platform::window {

Frame FrameOf(Window* window) {
    return IsWindow(window) ? window->frame : Frame{};
}

void SetFrame(Window* window, const Frame& frame) {
    if (!IsWindow(window)) return;
    window->frame = frame;
    SetClientSize(window, frame.width, frame.height);
}

Rect ClientRect(Window* window) {
    if (!IsWindow(window)) return Rect{};
    return Rect{0, 0, window->clientWidth, window->clientHeight};
}

void SetClientSize(Window* window, int width, int height) {
    if (!IsWindow(window)) return;
    window->clientWidth = width;
    window->clientHeight = height;
}

}  // namespace platform::window
