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

#include "platform/messages.h"
#include "platform/qt/display_internal.h"
#include "platform/qt/kept_frame.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/show_monitors.h"
#include "platform/qt/show_window_internal.h"
#include "platform/qt/window_registry.h"
#include "platform/qt/x_child_window.h"
#include "platform/window.h"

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

}  // namespace

ShowWindow::ShowWindow(platform::Window* record, KeptFrame* kept, QWindow* parent)
    : QWindow(parent), record_(record), kept_(kept), store_(this) {
    setSurfaceType(QSurface::RasterSurface);
    LiveWindows().push_back(this);
    // A window made while the cursor is hidden (a joining monitor's) hides it as well.
    ApplyCursor(this);
}

ShowWindow::~ShowWindow() {
    kept_->Forget(this);
    std::erase(LiveWindows(), this);
}

KeptFrame::Change ShowWindow::Take(const QImage& back, const QRegion& changed) {
    KeptFrame::Change change;
    if (Hold(back, changed, change)) return change;
    change = kept_->Take(back, changed);
    if (change.whole || !change.pixels.isEmpty()) Render(change.pixels);
    return change;
}

// Takes the back surface straight into the backing store, which keeps its pixels between
// flushes, where the window shows it pixel for pixel in the same bits; false (nothing taken)
// elsewhere.
bool ShowWindow::Hold(const QImage& back, const QRegion& changed, KeptFrame::Change& change) {
    const qreal ratio = devicePixelRatio() > 0 ? devicePixelRatio() : 1.0;
    QPoint origin;
    if (ratio != 1.0 || !display::PixelForPixel(size(), back.size(), origin)) return false;
    ResizeStore();
    const QRect area(QPoint(0, 0), size());
    const bool held = kept_->Holds(this, back) && !changed.isEmpty();
    const QRegion painted = held ? changed.translated(origin) & area : QRegion(area);
    if (painted.isEmpty()) return kept_->Holder() == this;
    store_.beginPaint(painted);
    QPaintDevice* device = store_.paintDevice();
    auto* pixels = device != nullptr && device->devType() == QInternal::Image
                       ? static_cast<QImage*>(device)
                       : nullptr;
    if (pixels == nullptr || pixels->size() != size() ||
        !display::SameBits(pixels->format(), back.format())) {
        store_.endPaint();
        kept_->Release(this);
        return false;
    }
    change = kept_->TakeInto(*pixels, origin, back, changed, this);
    store_.endPaint();
    if (isExposed() && (change.whole || !change.pixels.isEmpty()))
        store_.flush(change.whole ? QRegion(area) : change.pixels.translated(kept_->HeldAt()));
    return true;
}

// A new size of the backing store loses its pixels: a frame they keep is copied out first.
void ShowWindow::ResizeStore() {
    if (store_.size() == size()) return;
    kept_->Release(this);
    store_.resize(size());
}

void ShowWindow::Present(const QRegion& changed) {
    Render(changed);
}

void ShowWindow::Render(const QRegion& changed) {
    if (!isExposed()) return;
    if (kept_->Holder() == this && store_.size() == size()) {
        const QRegion area(QRect(QPoint(0, 0), size()));
        store_.flush(changed.isEmpty() ? area : changed.translated(kept_->HeldAt()) & area);
        return;
    }
    const qreal ratio = devicePixelRatio() > 0 ? devicePixelRatio() : 1.0;
    // Regions of the backing store are in device-independent pixels: at a ratio other than 1
    // the whole window is drawn.
    QRegion frameChanged = ratio == 1.0 ? changed : QRegion();
    QRect area(QPoint(0, 0), size());
    ResizeStore();
    const QImage& frame = kept_->Image();
    // Drawing on the backing store's device pixels, so the frame's pixels stay sharp.
    QSize pixels(qCeil(size().width() * ratio), qCeil(size().height() * ratio));
    QRegion drawn = frameChanged.isEmpty()
                        ? QRegion(area)
                        : display::ComposedArea(pixels, frame.size(), frameChanged);
    if (drawn.isEmpty()) return;
    store_.beginPaint(drawn);
    {
        QPainter painter(store_.paintDevice());
        painter.scale(1 / ratio, 1 / ratio);
        display::ComposeFrame(painter, pixels, frame, frameChanged);
    }
    store_.endPaint();
    store_.flush(drawn);
}

void ShowWindow::exposeEvent(QExposeEvent* /*event*/) {
    // Also on every expose, so the screen always shows the last presented frame.
    Render(QRegion());
}

void ShowWindow::resizeEvent(QResizeEvent* /*event*/) {
    ResizeStore();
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

namespace {

bool SameFrame(const Frame& a, const Frame& b) {
    return a.width == b.width && a.height == b.height && a.ratio == b.ratio &&
           a.fullColour == b.fullColour && a.screenWidth == b.screenWidth &&
           a.screenHeight == b.screenHeight;
}

// The daemon's window is `width` x `height` pixels now: the show's window covers it again
// (`cover`), and a logical frame of another size or ratio goes to the procedure with WM_SIZE,
// which makes the show's surfaces again for it.
template <typename Cover>
void FollowDaemonWindow(Window* record, int width, int height, FrameOptions options, Cover cover) {
    cover(width, height);
    Frame frame = FrameFor(width, height, options);
    if (SameFrame(frame, record->frame)) return;
    SetFrame(record, frame);
    auto size = static_cast<intptr_t>((static_cast<uint32_t>(frame.height & 0xFFFF) << 16) |
                                      static_cast<uint32_t>(frame.width & 0xFFFF));
    messages::Post(record, WM_SIZE, SIZE_RESTORED, size);
}

// Sizes the child to cover (0, 0, width, height) of its foreign parent. The other window's size
// is in its pixels; Qt places windows in device-independent ones, so at a device pixel ratio
// above 1 the child is sized down to cover those pixels exactly.
void CoverForeignPixels(ShowWindow* native, int width, int height) {
    const qreal ratio = native->devicePixelRatio() > 0 ? native->devicePixelRatio() : 1.0;
    native->setGeometry(0, 0, std::max(1, qCeil(width / ratio)),
                        std::max(1, qCeil(height / ratio)));
}

// The full-screen show: its own window and a mirror on every other monitor, all showing the one
// frame the record keeps.
class FullScreenRecord final : public Window {
public:
    FullScreenRecord(WindowProc proc, QScreen* screen, const QString& title)
        : Window(proc),
          native_(std::make_unique<ShowWindow>(this, &kept_)),
          monitors_(this, Titled(native_.get(), title), screen, title, &kept_) {}

    void Show() override { monitors_.Show(); }
    void Hide() override { monitors_.Hide(); }
    Rect ClientScreenRect() override { return Rect{0, 0, frame.width, frame.height}; }
    void Present(const QImage& back, const QRegion& changed) override {
        monitors_.Present(back, changed);
    }

private:
    static ShowWindow* Titled(ShowWindow* native, const QString& title) {
        native->setFlags(Qt::Window | Qt::FramelessWindowHint);
        native->setTitle(title);
        return native;
    }

    KeptFrame kept_;
    std::unique_ptr<ShowWindow> native_;
    MonitorWindows monitors_;
};

// A Qt window inside another program's window: the preview's pane, or a daemon's window that
// holds pixels of another kind than Qt's frames.
class ForeignChildRecord final : public Window {
public:
    enum class Role { Preview, Daemon };

    ForeignChildRecord(WindowProc proc, Role role, FrameOptions options)
        : Window(proc), role_(role), options_(options) {}

    // Makes the native window inside `parentXid`, watched so that it goes with it; false when
    // that window does not exist.
    bool Attach(unsigned long parentXid, int width, int height) {
        watch_.reset(WatchForeignParent(this, parentXid));
        if (watch_ == nullptr) return false;
        parent_.reset(QWindow::fromWinId(static_cast<WId>(parentXid)));
        if (parent_ == nullptr) return false;
        native_ = std::make_unique<ShowWindow>(this, &kept_, parent_.get());
        native_->setFlags(Qt::Widget | Qt::FramelessWindowHint);
        Cover(width, height);
        return true;
    }
    ShowWindow* Native() const { return native_.get(); }
    void Cover(int width, int height) { CoverForeignPixels(native_.get(), width, height); }

    void Show() override { native_->show(); }
    void Hide() override { native_->hide(); }
    Rect ClientScreenRect() override {
        if (role_ == Role::Daemon) return Rect{0, 0, frame.width, frame.height};
        QPoint origin = native_->mapToGlobal(QPoint(0, 0));
        return Rect{origin.x(), origin.y(), origin.x() + native_->width(),
                    origin.y() + native_->height()};
    }
    void Present(const QImage& back, const QRegion& changed) override {
        native_->Take(back, changed);
    }
    void ParentResized(int width, int height) override {
        if (role_ != Role::Daemon) return;
        FollowDaemonWindow(this, width, height, options_,
                           [this](int newWidth, int newHeight) { Cover(newWidth, newHeight); });
    }

private:
    Role role_;
    FrameOptions options_;
    KeptFrame kept_;
    // Freed in the reverse order: the watch, the window, then the parent's stand-in.
    std::unique_ptr<QWindow> parent_;
    std::unique_ptr<ShowWindow> native_;
    std::unique_ptr<QObject> watch_;
};

// The daemon's show in a window Qt never made (see x_child_window.h).
class XDaemonRecord final : public Window {
public:
    XDaemonRecord(WindowProc proc, std::unique_ptr<XChildWindow> native, FrameOptions options)
        : Window(proc), options_(options), native_(std::move(native)) {}

    // Watches the daemon's window; false when it is gone.
    bool Watch(unsigned long targetXid) {
        watch_.reset(WatchForeignParent(this, targetXid));
        return watch_ != nullptr;
    }
    void Cover(int width, int height) { native_->Resize(width, height); }

    void Show() override { native_->Show(); }
    void Hide() override { native_->Hide(); }
    Rect ClientScreenRect() override { return Rect{0, 0, frame.width, frame.height}; }
    void Present(const QImage& back, const QRegion& changed) override {
        native_->Present(back, changed);
    }
    void ParentResized(int width, int height) override {
        FollowDaemonWindow(this, width, height, options_,
                           [this](int newWidth, int newHeight) { Cover(newWidth, newHeight); });
    }

private:
    FrameOptions options_;
    std::unique_ptr<XChildWindow> native_;
    std::unique_ptr<QObject> watch_;
};

QString TitleOf(const char* title) {
    return QString::fromUtf8(title != nullptr ? title : "");
}

}  // namespace

Window* CreateFullScreen(WindowProc proc, const char* title, FrameOptions options) {
    if (!qt::EnsureApplication()) return nullptr;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return nullptr;
    InstallCursorHook();
    Window* record = Register(std::make_unique<FullScreenRecord>(proc, screen, TitleOf(title)));
    QSize pixels = DeviceSize(screen);
    SetFrame(record, FrameFor(pixels.width(), pixels.height(), options));
    return record;
}

Window* CreateChild(WindowProc proc, unsigned long parentXid, int width, int height) {
    if (parentXid == 0 || !qt::EnsureApplication()) return nullptr;
    InstallCursorHook();
    auto record = std::make_unique<ForeignChildRecord>(proc, ForeignChildRecord::Role::Preview,
                                                       FrameOptions{});
    if (!record->Attach(parentXid, width, height)) return nullptr;
    record->foreignParent = parentXid;  // help and the context menu go to it
    record->clientWidth = width;
    record->clientHeight = height;
    return Register(std::move(record));
}

namespace {
// The daemon's show drawn with Xlib; nullptr when the daemon's window does not exist or holds
// pixels of another kind than Qt's frames.
std::unique_ptr<XDaemonRecord> NewXDaemonChild(WindowProc proc, unsigned long targetXid, int width,
                                               int height, FrameOptions options) {
    std::unique_ptr<XChildWindow> child = XChildWindow::Create(targetXid, width, height);
    if (child == nullptr) return nullptr;
    auto record = std::make_unique<XDaemonRecord>(proc, std::move(child), options);
    if (!record->Watch(targetXid)) return nullptr;
    return record;
}

// The daemon's show as a Qt child window, where the daemon's window holds other pixels.
std::unique_ptr<ForeignChildRecord> NewQtDaemonChild(WindowProc proc, const char* title,
                                                     unsigned long targetXid, int width, int height,
                                                     FrameOptions options) {
    InstallCursorHook();
    auto record =
        std::make_unique<ForeignChildRecord>(proc, ForeignChildRecord::Role::Daemon, options);
    if (!record->Attach(targetXid, width, height)) return nullptr;
    record->Native()->setTitle(TitleOf(title));
    // The daemon owns the input: clicks and keys reach its window, not the show.
    record->Native()->setFlag(Qt::WindowTransparentForInput);
    return record;
}

// Registers the daemon's record with the frame of the daemon's window, read again now that the
// watch listens, so a resize in between is not missed.
template <typename Record>
Window* FollowFromNow(std::unique_ptr<Record> record, unsigned long targetXid, int width,
                      int height, FrameOptions options) {
    if (ForeignClientSize(targetXid, width, height)) record->Cover(width, height);
    Window* window = Register(std::move(record));
    SetFrame(window, FrameFor(width, height, options));
    return window;
}
}  // namespace

Window* CreateFullScreenIn(WindowProc proc, const char* title, unsigned long targetXid,
                           FrameOptions options) {
    int width = 0;
    int height = 0;
    if (!ForeignClientSize(targetXid, width, height) || !qt::EnsureApplication()) return nullptr;
    if (auto record = NewXDaemonChild(proc, targetXid, width, height, options))
        return FollowFromNow(std::move(record), targetXid, width, height, options);
    auto record = NewQtDaemonChild(proc, title, targetXid, width, height, options);
    if (record == nullptr) return nullptr;
    return FollowFromNow(std::move(record), targetXid, width, height, options);
}

}  // namespace platform::window
