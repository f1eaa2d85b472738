// The window record shared by the window services inside the platform layer.
#pragma once

#include <functional>

class QImage;
class QRegion;

#include "platform/window.h"

namespace platform {

struct Window {
    WindowProc proc = nullptr;
    bool alive = true;
    // Called once when the window is destroyed, to free its native side.
    std::function<void()> releaseNative;
    // The native side, owned by the back end that attached it.
    void* native = nullptr;
    std::function<void()> show;
    std::function<void()> hide;
    std::function<Rect()> clientScreenRect;
    unsigned long foreignParent = 0;  // X11 id of another program's window holding this one
    bool active = false;              // has the keyboard focus
    // Called with the new size (its pixels) when the foreign window holding this one is resized.
    std::function<void(int width, int height)> parentResized;
    // The client size the show sees; SetClientSize fixes it, a native window may report its own.
    int clientWidth = 0;
    int clientHeight = 0;
    std::function<void(int& width, int& height)> clientSize;
    // The full-screen show's logical frame; the classic one for every other window.
    window::Frame frame;
    // Shows a frame in the window: the pixels of `changed` (frame coordinates; all of them when
    // empty) are new. A frame of the window's device size is shown pixel for pixel, centred;
    // another is scaled to the client area with its aspect kept. The window keeps the frame and
    // shows it again whenever it is exposed.
    std::function<void(const QImage& frame, const QRegion& changed)> presentFrame;
};

namespace window {
// Makes a new window record owned by the registry (records live until the process ends, so a
// handle held after destruction stays safe to test with IsWindow).
Window* NewRecord(WindowProc proc);

// Called whenever the cursor's display count crosses between shown and hidden.
void SetCursorHiddenHook(std::function<void(bool hidden)> hook);
}  // namespace window

}  // namespace platform
