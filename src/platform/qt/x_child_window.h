// A window inside another program's X11 window (a screen-saver daemon's), drawn with Xlib on a
// connection of its own. Qt tells the window manager the state of every window it makes, child
// windows included; a daemon that holds the window takes such requests for its own windows as
// faults and logs them, so the daemon's show draws through a window Qt never made.
#pragma once

#include <QImage>
#include <QRegion>
#include <memory>

#include "platform/qt/kept_frame.h"

class QSocketNotifier;

namespace platform::window {

class XChildWindow {
public:
    // A window of `width` x `height` pixels at the parent's top left; nullptr when the parent
    // does not exist or does not hold 24-bit true colour in 32-bit pixels (Qt's frame format).
    static std::unique_ptr<XChildWindow> Create(unsigned long parentXid, int width, int height);
    ~XChildWindow();
    XChildWindow(const XChildWindow&) = delete;
    XChildWindow& operator=(const XChildWindow&) = delete;

    unsigned long Id() const { return window_; }
    void Resize(int width, int height);
    void Show();
    void Hide();
    // Shows the back surface's pixels (see platform::Window::Present): pixel for pixel and
    // centred when they are the window's size, else scaled with their aspect kept. The frame is
    // kept and drawn again whenever the window is exposed.
    void Present(const QImage& back, const QRegion& changed);

private:
    XChildWindow(void* display, void* visual, unsigned long window, int width, int height);
    void Compose(const QRegion& changed);
    void Put(const QRegion& area);
    void Drain();

    void* display_;  // Display* and Visual*, kept opaque so that Xlib's macros stay out of here
    void* visual_;
    unsigned long window_;
    bool shown_ = false;
    QImage pixels_;  // what the window shows, at its size
    KeptFrame frame_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace platform::window
