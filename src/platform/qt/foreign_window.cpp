/*
 * Lets a window embedded in a foreign X11 parent watch that parent and send it input.
 * WatchForeignParent opens a display connection of its own, selects the parent's structure events
 * and returns a ParentWatch whose socket notifier drains them. When the parent is destroyed,
 * Destroy of the record is queued; when it is resized, the last size goes to ParentResized. The
 * one-shot helpers each open a short-lived connection through WithDisplay with X errors ignored.
 * They read the root window or a window's size, or forward WM_HELP as an F1 key and WM_CONTEXTMENU
 * as a right click.
 */
#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>

#include "platform/messages.h"
#include "platform/qt/show_window_internal.h"
#include "platform/qt/window_registry.h"
#include "platform/window.h"

// Xlib after Qt: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace platform::window {
namespace {
// Returning 0 discards the error instead of passing it to Xlib's default handler, which ends the
// process.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// Runs the request with X errors ignored (the foreign window may be gone at any time).
template <typename Request>
bool WithDisplay(Request request) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    bool ok = request(display);
    // XSync runs before the handler is restored, so errors from the request's queued calls arrive
    // while they are still ignored.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return ok;
}

// Sends a synthetic press and then a release. Only the release's XSendEvent result is returned; x
// and y are passed through as the event's window coordinates.
bool SendKeyF1(Display* display, ::Window target, int x, int y) {
    XKeyEvent key{};
    key.type = KeyPress;
    key.display = display;
    key.window = target;
    key.root = DefaultRootWindow(display);
    key.time = CurrentTime;
    key.x = x;
    key.y = y;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(display, XK_F1);
    XSendEvent(display, target, True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
    key.type = KeyRelease;
    return XSendEvent(display, target, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&key)) != 0;
}

bool SendRightButton(Display* display, ::Window target, int x, int y) {
    XButtonEvent button{};
    button.type = ButtonPress;
    button.display = display;
    button.window = target;
    button.root = DefaultRootWindow(display);
    button.time = CurrentTime;
    button.x = x;
    button.y = y;
    button.button = Button3;
    button.same_screen = True;
    XSendEvent(display, target, True, ButtonPressMask, reinterpret_cast<XEvent*>(&button));
    button.type = ButtonRelease;
    // On a release the state names the button as still down, as X reports for a real release.
    button.state = Button3Mask;
    return XSendEvent(display, target, True, ButtonReleaseMask,
                      reinterpret_cast<XEvent*>(&button)) != 0;
}
// The watch of a foreign parent: a connection of its own that asked for the parent's
// structure events, read whenever the window system's event processing finds it readable.
class ParentWatch : public QObject {
public:
    // The watch owns `display` and closes it in its destructor. The notifier is a child object and
    // is deleted with the watch.
    ParentWatch(Window* record, ::Window parent, Display* display)
        : record_(record), parent_(parent), display_(display) {
        auto* notifier =
            new QSocketNotifier(ConnectionNumber(display_), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] { Drain(); });
    }
    ~ParentWatch() override { XCloseDisplay(display_); }
    ParentWatch(const ParentWatch&) = delete;
    ParentWatch& operator=(const ParentWatch&) = delete;

private:
    void Drain() {
        bool gone = false;
        bool resized = false;
        int width = 0;
        int height = 0;
        // Everything queued is drained, because the notifier fires only when the socket is
        // readable. Events Xlib has already buffered would otherwise wait for more traffic.
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            gone |= event.type == DestroyNotify && event.xdestroywindow.window == parent_;
            // Of a burst of resizes only the last size counts.
            if (event.type == ConfigureNotify && event.xconfigure.window == parent_) {
                resized = true;
                width = event.xconfigure.width;
                height = event.xconfigure.height;
            }
        }
        if (gone) {
            // Later, from the event loop: destroying the window deletes this watch.
            Window* record = record_;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [record] { Destroy(record); }, Qt::QueuedConnection);
            return;
        }
        // IsWindow makes sure the record is still live before it is used.
        if (resized && IsWindow(record_)) record_->ParentResized(width, height);
    }

    Window* record_;
    ::Window parent_;
    Display* display_;
};
}  // namespace

QObject* WatchForeignParent(Window* record, unsigned long parentXid) {
    // 0 means there is no foreign parent.
    if (parentXid == 0) return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    auto parent = static_cast<::Window>(parentXid);
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    XSelectInput(display, parent, StructureNotifyMask);
    // Asked after the selection, so a parent destroyed in between is not missed.
    XWindowAttributes attributes{};
    // If the parent is gone, the error is ignored and the call returns 0.
    bool exists = XGetWindowAttributes(display, parent, &attributes) != 0;
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!exists) {
        XCloseDisplay(display);
        return nullptr;
    }
    return new ParentWatch(record, parent, display);
}

unsigned long RootWindowId() {
    unsigned long root = 0;
    WithDisplay([&](Display* display) {
        root = DefaultRootWindow(display);
        return true;
    });
    return root;
}

bool ForeignClientSize(unsigned long xid, int& width, int& height) {
    if (xid == 0) return false;
    XWindowAttributes attributes{};
    bool ok = WithDisplay([&](Display* display) {
        return XGetWindowAttributes(display, static_cast<::Window>(xid), &attributes) != 0;
    });
    if (!ok) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool ForwardToForeignParent(Window* window, uint32_t message, intptr_t lParam) {
    unsigned long parent = ForeignParent(window);
    if (parent == 0) return false;
    // lParam packs x in its low 16 bits and y in the next 16, each signed. For example, 0x0032FFF6
    // gives x = -10 and y = 50, so positions left of or above an edge survive.
    int x = static_cast<int16_t>(lParam & 0xFFFF);
    int y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
    return WithDisplay([&](Display* display) {
        auto target = static_cast<::Window>(parent);
        if (message == WM_HELP) return SendKeyF1(display, target, x, y);
        if (message == WM_CONTEXTMENU) return SendRightButton(display, target, x, y);
        return false;
    });
}

}  // namespace platform::window
