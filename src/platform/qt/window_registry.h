// The window record shared by the window services inside the platform layer.
#pragma once

#include <functional>
#include <memory>

class QImage;
class QRegion;

#include "platform/window.h"

namespace platform {

// A window: its procedure and what the show sees of it. The native side belongs to a subclass
// and is freed with the record, which the registry frees when the window is destroyed.
struct Window {
    explicit Window(WindowProc procedure) : proc(procedure) {}
    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The client area in screen coordinates.
    virtual Rect ClientScreenRect() = 0;
    // Shows the back surface's pixels: those of `changed` (its device pixels; all of them when
    // empty) are new since the last present. The window copies them into the frame it keeps,
    // and puts on the screen only the pixels that really changed. A frame of the window's
    // device size is shown pixel for pixel, centred; another is scaled with its aspect kept.
    virtual void Present(const QImage& back, const QRegion& changed) = 0;
    // The foreign window holding this one is now `width` x `height` of its pixels.
    virtual void ParentResized(int /*width*/, int /*height*/) {}

    WindowProc proc = nullptr;
    unsigned long foreignParent = 0;  // X11 id of another program's window holding this one
    bool active = false;              // has the keyboard focus
    bool destroying = false;          // WM_DESTROY is under way
    // The client size the show sees.
    int clientWidth = 0;
    int clientHeight = 0;
    // The full-screen show's logical frame; the classic one for every other window.
    window::Frame frame;
};

namespace window {
// Hands the record to the registry, which keeps it until its window is destroyed; returns the
// window's handle.
Window* Register(std::unique_ptr<Window> record);

// A new window without a native side (a message-only window, a dialog's handle).
Window* NewRecord(WindowProc proc);

// Called whenever the cursor's display count crosses between shown and hidden.
void SetCursorHiddenHook(std::function<void(bool hidden)> hook);
}  // namespace window

namespace messages {
// Drops the messages queued for the window (it is being destroyed).
void Forget(Window* window);
}  // namespace messages

}  // namespace platform
