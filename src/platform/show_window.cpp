// The native windows of the show: the full-screen window and the preview's child window.
#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QtMath>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/display_internal.h"
#include "platform/qt_app.h"
#include "platform/show_window_internal.h"
#include "platform/window.h"
#include "platform/window_registry.h"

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
    ApplyCursor(native);
}

}  // namespace

ShowWindow::ShowWindow(platform::Window* record, QWindow* parent)
    : QWindow(parent), record_(record), store_(this) {
    setSurfaceType(QSurface::RasterSurface);
    LiveWindows().push_back(this);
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
}

bool ShowWindow::event(QEvent* event) {
    if (TranslateInput(record_, event)) return true;
    if (event->type() == QEvent::UpdateRequest) {
        Render(QRegion());
        return true;
    }
    return QWindow::event(event);
}

namespace {
// A window on another monitor showing the full-screen frame scaled to that monitor. It never
// takes the focus (the show's own window keeps it); input on it ends the show all the same.
ShowWindow* NewMirror(Window* record, QScreen* screen, const QString& title) {
    auto* mirror = new ShowWindow(record);
    mirror->setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    mirror->setTitle(title);
    mirror->setScreen(screen);
    mirror->setGeometry(screen->geometry());
    return mirror;
}

// The other monitors' windows of a full-screen show, kept as monitors come and go.
struct Mirrors {
    std::vector<ShowWindow*> windows;
    bool shown = false;  // whether a joining monitor's window is shown at once
};
}  // namespace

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
    native->setScreen(screen);
    native->setGeometry(screen->geometry());
    Attach(record, native);
    // Every other monitor shows the same frame, so nothing of the desktop stays visible.
    auto mirrors = std::make_shared<Mirrors>();
    for (QScreen* other : QGuiApplication::screens()) {
        if (other != screen) mirrors->windows.push_back(NewMirror(record, other, caption));
    }
    QObject::connect(qApp, &QGuiApplication::screenAdded, native, [=](QScreen* added) {
        ShowWindow* mirror = NewMirror(record, added, caption);
        mirrors->windows.push_back(mirror);
        mirror->Present(native->Frame(), QRegion());
        if (mirrors->shown) mirror->showFullScreen();
    });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, native, [=](QScreen* removed) {
        std::erase_if(mirrors->windows, [removed](ShowWindow* mirror) {
            if (mirror->screen() != removed) return false;
            delete mirror;
            return true;
        });
    });
    record->presentFrame = [native, mirrors](const QImage& frame, const QRegion& changed) {
        native->Present(frame, changed);
        for (ShowWindow* mirror : mirrors->windows) mirror->Present(frame, changed);
    };
    record->hide = [native, mirrors] {
        native->hide();
        for (ShowWindow* mirror : mirrors->windows) mirror->hide();
    };
    auto release = std::move(record->releaseNative);
    record->releaseNative = [release, mirrors] {
        for (ShowWindow* mirror : mirrors->windows) delete mirror;
        mirrors->windows.clear();
        release();
    };
    QSize pixels = DeviceSize(screen);
    SetFrame(record, FrameFor(pixels.width(), pixels.height(), options));
    record->show = [native, mirrors] {
        native->showFullScreen();
        mirrors->shown = true;
        for (ShowWindow* mirror : mirrors->windows) mirror->showFullScreen();
    };
    record->clientScreenRect = [record] {
        return Rect{0, 0, record->frame.width, record->frame.height};
    };
    return record;
}

namespace {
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
    // The other window's size is in its pixels; Qt places windows in device-independent ones,
    // so at a device pixel ratio above 1 the child is sized down to cover those pixels exactly.
    const qreal ratio = native->devicePixelRatio() > 0 ? native->devicePixelRatio() : 1.0;
    native->setGeometry(0, 0, std::max(1, qCeil(width / ratio)),
                        std::max(1, qCeil(height / ratio)));
    Attach(record, native, parent, watch);
    record->show = [native] { native->show(); };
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
    Window* record = NewForeignChild(proc, targetXid, width, height);
    if (record == nullptr) return nullptr;
    auto* native = static_cast<ShowWindow*>(record->native);
    native->setTitle(QString::fromUtf8(title != nullptr ? title : ""));
    // The daemon owns the input: clicks and keys reach its window, not the show.
    native->setFlag(Qt::WindowTransparentForInput);
    SetFrame(record, FrameFor(width, height, options));
    record->clientScreenRect = [record] {
        return Rect{0, 0, record->frame.width, record->frame.height};
    };
    return record;
}

}  // namespace platform::window
