// The frame a window of the show draws in, kept on its record.
#include "platform/qt/window_registry.h"
#include "platform/window.h"

namespace platform::window {

Frame FrameOf(Window* window) {
    return IsWindow(window) ? window->frame : Frame{};
}

void SetFrame(Window* window, const Frame& frame) {
    if (!IsWindow(window)) return;
    window->frame = frame;
    SetClientSize(window, frame.width, frame.height);
}

}  // namespace platform::window
