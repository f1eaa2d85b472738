// The native windows of the show: the full-screen window and the preview's child window.
#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QtMath>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/display_internal.h"
#include "platform/messages.h"
#include "platform/qt_app.h"
#include "platform/show_monitors.h"
#include "platform/show_window_internal.h"
#include "platform/window.h"
#include "platform/window_registry.h"
#include "platform/x_child_window.h"

namespace platform::window {
namespace {

std::vector<ShowWindow*>& LiveWindows() {
    static std::vector<ShowWindow*> windows;
    return windows;
}

bool g_cursorHidden = false;

void ApplyCursor(ShowWindow* window) {
    if (g_cursorHidden) {
        window->setCursor(Qt::BlankCursor);
    } else {
        window->unsetCursor();
    }
}

void InstallCursorHook() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    SetCursorHiddenHook([](bool hidden) {
        g_cursorHidden = hidden;
        for (ShowWindow* window : LiveWindows()) ApplyCursor(window);
    });
}

// Wires a record to its native window: show, present, screen rectangle, release (with the
// foreign parent's stand-in and its watch).
void Attach(Window* record, ShowWindow* native, QWindow* foreignParent = nullptr,
            QObject* parentWatch = nullptr) {
    record->native = native;
    record->presentFrame = [native](const QImage& frame, const QRegion& changed) {
        native->Present(frame, changed);
    };
    record->hide = [native] { native->hide(); };
    record->releaseNative = [native, foreignParent, parentWatch] {
        delete parentWatch;
        delete native;
        delete foreignParent;
    };
}

}  // namespace

ShowWindow::ShowWindow(platform::Window* record, QWindow* parent)
    : QWindow(parent), record_(record), store_(this) {
    setSurfaceType(QSurface::RasterSurface);
    LiveWindows().push_back(this);
    // A window made while the cursor is hidden (a joining monitor's) hides it as well.
    ApplyCursor(this);
}

ShowWindow::~ShowWindow() {
    std::erase(LiveWindows(), this);
}

void ShowWindow::Present(const QImage& frame, const QRegion& changed) {
    // Shared, not copied: the full-screen primary writes its pixels in place, so this keeps
    // showing them without a second copy of the frame. A frame of another size is drawn whole.
    bool whole = frame.size() != frame_.size() || frame.format() != frame_.format();
    frame_ = frame;
    Render(whole ? QRegion() : changed);
}

void ShowWindow::Render(const QRegion& changed) {
    if (!isExposed()) return;
    const qreal ratio = devicePixelRatio() > 0 ? devicePixelRatio() : 1.0;
    // Regions of the backing store are in device-independent pixels: at a ratio other than 1
    // the whole window is drawn.
    QRegion frameChanged = ratio == 1.0 ? changed : QRegion();
    QRect area(QPoint(0, 0), size());
    if (store_.size() != size()) store_.resize(size());
    QRegion drawn;
    {
        // Drawing on the backing store's device pixels, so the frame's pixels stay sharp.
        QSize pixels(qCeil(size().width() * ratio), qCeil(size().height() * ratio));
        store_.beginPaint(QRegion(area));
        QPainter painter(store_.paintDevice());
        painter.scale(1 / ratio, 1 / ratio);
        drawn = display::ComposeFrame(painter, pixels, frame_, frameChanged);
    }
    store_.endPaint();
    store_.flush(frameChanged.isEmpty() ? QRegion(area) : drawn);
}

void ShowWindow::exposeEvent(QExposeEvent* /*event*/) {
    // Also on every expose, so the screen always shows the last presented frame.
    Render(QRegion());
}

void ShowWindow::resizeEvent(QResizeEvent* /*event*/) {
    store_.resize(size());
    // The kept frame is drawn again for the new size (a shrunk window gets no expose).
    requestUpdate();
}

bool ShowWindow::event(QEvent* event) {
    if (TranslateInput(record_, event)) return true;
    if (event->type() == QEvent::UpdateRequest) {
        Render(QRegion());
        return true;
    }
    return QWindow::event(event);
}

// The device pixels of a screen: Qt gives its geometry in device-independent pixels.
QSize DeviceSize(QScreen* screen) {
    const qreal ratio = screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
    return QSize(qRound(screen->geometry().width() * ratio),
                 qRound(screen->geometry().height() * ratio));
}

Window* CreateFullScreen(WindowProc proc, const char* title, FrameOptions options) {
    if (!qt::EnsureApplication()) return nullptr;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return nullptr;
    InstallCursorHook();
    Window* record = NewRecord(proc);
    const QString caption = QString::fromUtf8(title != nullptr ? title : "");
    auto* native = new ShowWindow(record);
    native->setFlags(Qt::Window | Qt::FramelessWindowHint);
    native->setTitle(caption);
    Attach(record, native);
    // One window a monitor, so nothing of the desktop stays visible.
    auto monitors = std::make_shared<MonitorWindows>(record, native, screen, caption);
    record->presentFrame = [monitors](const QImage& frame, const QRegion& changed) {
        monitors->Present(frame, changed);
    };
    record->hide = [monitors] { monitors->Hide(); };
    auto release = std::move(record->releaseNative);
    record->releaseNative = [release, monitors] {
        monitors->Release();
        release();
    };
    QSize pixels = DeviceSize(screen);
    SetFrame(record, FrameFor(pixels.width(), pixels.height(), options));
    record->show = [monitors] { monitors->Show(); };
    record->clientScreenRect = [record] {
        return Rect{0, 0, record->frame.width, record->frame.height};
    };
    return record;
}

namespace {
// Sizes the child to cover (0, 0, width, height) of its foreign parent. The other window's size
// is in its pixels; Qt places windows in device-independent ones, so at a device pixel ratio
// above 1 the child is sized down to cover those pixels exactly.
void CoverForeignPixels(ShowWindow* native, int width, int height) {
    const qreal ratio = native->devicePixelRatio() > 0 ? native->devicePixelRatio() : 1.0;
    native->setGeometry(0, 0, std::max(1, qCeil(width / ratio)),
                        std::max(1, qCeil(height / ratio)));
}

// A native window inside another program's window, watched so that it goes with it; nullptr
// (and a dead record) when that window does not exist.
Window* NewForeignChild(WindowProc proc, unsigned long parentXid, int width, int height) {
    if (parentXid == 0 || !qt::EnsureApplication()) return nullptr;
    Window* record = NewRecord(proc);
    QObject* watch = WatchForeignParent(record, parentXid);
    QWindow* parent = watch != nullptr ? QWindow::fromWinId(static_cast<WId>(parentXid)) : nullptr;
    if (parent == nullptr) {
        delete watch;
        record->alive = false;
        return nullptr;
    }
    InstallCursorHook();
    auto* native = new ShowWindow(record, parent);
    native->setFlags(Qt::Widget | Qt::FramelessWindowHint);
    CoverForeignPixels(native, width, height);
    Attach(record, native, parent, watch);
    record->show = [native] { native->show(); };
    return record;
}
bool SameFrame(const Frame& a, const Frame& b) {
    return a.width == b.width && a.height == b.height && a.ratioNum == b.ratioNum &&
           a.ratioDen == b.ratioDen && a.fullColour == b.fullColour &&
           a.screenWidth == b.screenWidth && a.screenHeight == b.screenHeight;
}

// The daemon's window is `width` x `height` pixels now: the show's window covers it again
// (`cover`), and a logical frame of another size or ratio goes to the procedure with WM_SIZE,
// which makes the show's surfaces again for it.
void FollowDaemonWindow(Window* record, int width, int height, FrameOptions options,
                        const std::function<void(int width, int height)>& cover) {
    cover(width, height);
    Frame frame = FrameFor(width, height, options);
    if (SameFrame(frame, record->frame)) return;
    SetFrame(record, frame);
    auto size = static_cast<intptr_t>((static_cast<uint32_t>(frame.height & 0xFFFF) << 16) |
                                      static_cast<uint32_t>(frame.width & 0xFFFF));
    messages::Post(record, WM_SIZE, SIZE_RESTORED, size);
}

// The daemon's show in a window Qt never made (see x_child_window.h), watched so that it goes
// with the daemon's window; nullptr when the daemon's window does not exist or holds pixels of
// another kind than Qt's frames.
Window* NewDaemonChild(WindowProc proc, unsigned long targetXid, int width, int height) {
    if (!qt::EnsureApplication()) return nullptr;
    std::unique_ptr<XChildWindow> child = XChildWindow::Create(targetXid, width, height);
    if (child == nullptr) return nullptr;
    Window* record = NewRecord(proc);
    QObject* watch = WatchForeignParent(record, targetXid);
    if (watch == nullptr) {
        record->alive = false;
        return nullptr;
    }
    XChildWindow* native = child.release();
    record->native = native;
    record->presentFrame = [native](const QImage& frame, const QRegion& changed) {
        native->Present(frame, changed);
    };
    record->show = [native] { native->Show(); };
    record->hide = [native] { native->Hide(); };
    record->releaseNative = [native, watch] {
        delete watch;
        delete native;
    };
    return record;
}

// The daemon's show as a Qt child window, where the daemon's window holds other pixels.
Window* NewQtDaemonChild(WindowProc proc, const char* title, unsigned long targetXid, int width,
                         int height) {
    Window* record = NewForeignChild(proc, targetXid, width, height);
    if (record == nullptr) return nullptr;
    auto* native = static_cast<ShowWindow*>(record->native);
    native->setTitle(QString::fromUtf8(title != nullptr ? title : ""));
    // The daemon owns the input: clicks and keys reach its window, not the show.
    native->setFlag(Qt::WindowTransparentForInput);
    return record;
}
}  // namespace

Window* CreateChild(WindowProc proc, unsigned long parentXid, int width, int height) {
    Window* record = NewForeignChild(proc, parentXid, width, height);
    if (record == nullptr) return nullptr;
    auto* native = static_cast<ShowWindow*>(record->native);
    record->foreignParent = parentXid;  // help and the context menu go to it
    record->clientWidth = width;
    record->clientHeight = height;
    record->clientScreenRect = [native] {
        QPoint origin = native->mapToGlobal(QPoint(0, 0));
        return Rect{origin.x(), origin.y(), origin.x() + native->width(),
                    origin.y() + native->height()};
    };
    return record;
}

Window* CreateFullScreenIn(WindowProc proc, const char* title, unsigned long targetXid,
                           FrameOptions options) {
    int width = 0;
    int height = 0;
    if (!ForeignClientSize(targetXid, width, height)) return nullptr;
    Window* record = NewDaemonChild(proc, targetXid, width, height);
    std::function<void(int, int)> cover;
    if (record != nullptr) {
        auto* native = static_cast<XChildWindow*>(record->native);
        cover = [native](int newWidth, int newHeight) { native->Resize(newWidth, newHeight); };
    } else {
        record = NewQtDaemonChild(proc, title, targetXid, width, height);
        if (record == nullptr) return nullptr;
        auto* native = static_cast<ShowWindow*>(record->native);
        cover = [native](int newWidth, int newHeight) {
            CoverForeignPixels(native, newWidth, newHeight);
        };
    }
    // Read again now that the watch listens, so a resize in between is not missed.
    if (ForeignClientSize(targetXid, width, height)) cover(width, height);
    SetFrame(record, FrameFor(width, height, options));
    record->parentResized = [record, options, cover](int newWidth, int newHeight) {
        FollowDaemonWindow(record, newWidth, newHeight, options, cover);
    };
    record->clientScreenRect = [record] {
        return Rect{0, 0, record->frame.width, record->frame.height};
    };
    return record;
}

}  // namespace platform::window
