#include <X11/Xlib.h>

#include "platform/window.h"

namespace platform::window {
namespace {
int IgnoreXError(Display*, XErrorEvent*) { return 0; }
}  // namespace

bool ForeignClientSize(unsigned long xid, int& width, int& height) {
    if (xid == 0) return false;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    // A window id that is not (or no longer) a window must not end the process.
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    XWindowAttributes attributes{};
    Status ok = XGetWindowAttributes(display, static_cast<::Window>(xid), &attributes);
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    if (!ok) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

}  // namespace platform::window
