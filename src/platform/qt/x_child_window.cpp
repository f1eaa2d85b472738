#include "platform/qt/x_child_window.h"

#include <QPainter>
#include <QSocketNotifier>

// Xlib after Qt: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "platform/qt/display_internal.h"

namespace platform::window {
namespace {

Display* Dpy(void* display) {
    return static_cast<Display*>(display);
}

int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// True when the window's pixels are 24-bit true colour stored in 32 bits, as Qt's RGB32 frame
// lays them out, so the frame's rows go to the server as they are.
bool HoldsRgb32(Display* display, const XWindowAttributes& attributes) {
    if (attributes.depth != 24 || attributes.visual == nullptr) return false;
    const Visual* visual = attributes.visual;
    if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
        return false;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool bits32 = false;
    for (int i = 0; i < count; ++i)
        bits32 |= formats[i].depth == 24 && formats[i].bits_per_pixel == 32;
    if (formats != nullptr) XFree(formats);
    return bits32 && ImageByteOrder(display) == LSBFirst;
}

}  // namespace

std::unique_ptr<XChildWindow> XChildWindow::Create(unsigned long parentXid, int width, int height) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    XWindowAttributes parent{};
    const bool exists = XGetWindowAttributes(display, parentXid, &parent) != 0;
    ::Window window = 0;
    if (exists && HoldsRgb32(display, parent)) {
        XSetWindowAttributes attributes{};
        attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
        attributes.colormap = parent.colormap;
        // Only exposures: clicks and keys pass through to the daemon's window.
        attributes.event_mask = ExposureMask;
        window = XCreateWindow(display, parentXid, 0, 0, std::max(1, width), std::max(1, height), 0,
                               24, InputOutput, parent.visual,
                               CWBackPixel | CWColormap | CWEventMask, &attributes);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    if (window == 0) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::unique_ptr<XChildWindow>(
        new XChildWindow(display, parent.visual, window, width, height));
}

XChildWindow::XChildWindow(void* display, void* visual, unsigned long window, int width, int height)
    : display_(display),
      visual_(visual),
      window_(window),
      pixels_(std::max(1, width), std::max(1, height), QImage::Format_RGB32) {
    pixels_.fill(Qt::black);
    notifier_ = new QSocketNotifier(ConnectionNumber(Dpy(display_)), QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, [this] { Drain(); });
}

XChildWindow::~XChildWindow() {
    delete notifier_;
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    XDestroyWindow(Dpy(display_), window_);
    XSync(Dpy(display_), False);
    XSetErrorHandler(previous);
    XCloseDisplay(Dpy(display_));
}

void XChildWindow::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (pixels_.width() == width && pixels_.height() == height) return;
    XResizeWindow(Dpy(display_), window_, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    frame_.Release(this);
    pixels_ = QImage(width, height, QImage::Format_RGB32);
    pixels_.fill(Qt::black);
    if (!frame_.Image().isNull()) Compose(QRegion());
}

void XChildWindow::Show() {
    shown_ = true;
    XMapWindow(Dpy(display_), window_);
    XFlush(Dpy(display_));
}

void XChildWindow::Hide() {
    shown_ = false;
    XUnmapWindow(Dpy(display_), window_);
    XFlush(Dpy(display_));
}

void XChildWindow::Present(const QImage& back, const QRegion& changed) {
    // Where the window shows the frame pixel for pixel, its pixels keep it.
    QPoint origin;
    if (display::PixelForPixel(pixels_.size(), back.size(), origin) &&
        display::SameBits(pixels_.format(), back.format())) {
        KeptFrame::Change change = frame_.TakeInto(pixels_, origin, back, changed, this);
        Put(change.whole ? QRegion(pixels_.rect()) : change.pixels.translated(frame_.HeldAt()));
        return;
    }
    KeptFrame::Change change = frame_.Take(back, changed);
    if (change.whole || !change.pixels.isEmpty()) Compose(change.pixels);
}

// Draws the frame's pixels of `changed` (all of them when empty) and sends what they touch.
void XChildWindow::Compose(const QRegion& changed) {
    QPainter painter(&pixels_);
    const QRegion drawn = display::ComposeFrame(painter, pixels_.size(), frame_.Image(), changed);
    painter.end();
    Put(drawn);
}

// Sends the pixels of the area to the server, a rectangle at a time.
void XChildWindow::Put(const QRegion& area) {
    if (!shown_ || area.isEmpty()) return;
    Display* display = Dpy(display_);
    XImage* image = XCreateImage(
        display, static_cast<Visual*>(visual_), 24, ZPixmap, 0,
        reinterpret_cast<char*>(pixels_.bits()), static_cast<unsigned>(pixels_.width()),
        static_cast<unsigned>(pixels_.height()), 32, static_cast<int>(pixels_.bytesPerLine()));
    if (image == nullptr) return;
    GC gc = XCreateGC(display, window_, 0, nullptr);
    for (const QRect& rect : area.intersected(pixels_.rect())) {
        XPutImage(display, window_, gc, image, rect.x(), rect.y(), rect.x(), rect.y(),
                  static_cast<unsigned>(rect.width()), static_cast<unsigned>(rect.height()));
    }
    XFreeGC(display, gc);
    image->data = nullptr;  // the pixels are the QImage's
    XDestroyImage(image);
    XFlush(display);
}

// Exposures of the window: what was uncovered is drawn again from the kept pixels.
void XChildWindow::Drain() {
    Display* display = Dpy(display_);
    QRegion exposed;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.window == window_) {
            exposed +=
                QRect(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
        }
    }
    if (!exposed.isEmpty()) Put(exposed);
}

}  // namespace platform::window
