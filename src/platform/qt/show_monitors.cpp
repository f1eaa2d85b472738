#include "platform/qt/show_monitors.h"

#include <QGuiApplication>
#include <algorithm>
#include <utility>

namespace platform::window {
namespace {

// Puts the window on the monitor, covering it.
void Place(ShowWindow* window, QScreen* screen) {
    window->setScreen(screen);
    if (window->geometry() != screen->geometry()) window->setGeometry(screen->geometry());
}

// Full screen without asking for the focus, which a mirror never takes (showFullScreen would
// ask, and Qt warns of it).
void ShowMirror(ShowWindow* mirror) {
    mirror->setWindowState(Qt::WindowFullScreen);
    mirror->setVisible(true);
}

}  // namespace

MonitorWindows::MonitorWindows(platform::Window* record, ShowWindow* own, QScreen* screen,
                               QString title, KeptFrame* frame)
    : record_(record), own_(own), ownScreen_(screen), title_(std::move(title)), frame_(frame) {
    Place(own_, screen);
    for (QScreen* other : QGuiApplication::screens()) {
        if (other != screen) AddMirror(other);
    }
    // Qt tells of a change of monitors one screen at a time (a monitor replaced by another is a
    // removal and an addition), so the windows follow once the whole change has been told.
    auto follow = [this] {
        QMetaObject::invokeMethod(
            own_, [this] { Follow(); }, Qt::QueuedConnection);
    };
    QObject::connect(qApp, &QGuiApplication::screenAdded, own_, follow);
    QObject::connect(qApp, &QGuiApplication::screenRemoved, own_, follow);
}

void MonitorWindows::Present(const QImage& back, const QRegion& changed) {
    KeptFrame::Change change = own_->Take(back, changed);
    if (!change.whole && change.pixels.isEmpty()) return;
    for (const Mirror& mirror : mirrors_) mirror.window->Present(change.pixels);
}

void MonitorWindows::Show() {
    own_->showFullScreen();
    shown_ = true;
    for (const Mirror& mirror : mirrors_) ShowMirror(mirror.window);
}

void MonitorWindows::Hide() {
    own_->hide();
    for (const Mirror& mirror : mirrors_) mirror.window->hide();
}

MonitorWindows::~MonitorWindows() {
    for (const Mirror& mirror : mirrors_) delete mirror.window;
}

void MonitorWindows::Follow() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (ownScreen_.isNull() || !screens.contains(ownScreen_.data())) {
        QScreen* primary = QGuiApplication::primaryScreen();
        if (primary == nullptr) return;  // no monitor at all: Qt's stand-in screen comes next
        ownScreen_ = primary;
    }
    Place(own_, ownScreen_.data());
    std::erase_if(mirrors_, [&](const Mirror& mirror) {
        bool stays = !mirror.screen.isNull() && screens.contains(mirror.screen.data()) &&
                     mirror.screen != ownScreen_;
        if (stays) {
            Place(mirror.window, mirror.screen.data());
        } else {
            delete mirror.window;
        }
        return !stays;
    });
    for (QScreen* screen : screens) {
        if (!Covered(screen)) AddMirror(screen);
    }
}

// A window on another monitor showing the full-screen frame scaled to that monitor. It never
// takes the focus (the show's own window keeps it); input on it ends the show all the same.
void MonitorWindows::AddMirror(QScreen* screen) {
    auto* mirror = new ShowWindow(record_, frame_);
    mirror->setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    mirror->setTitle(title_);
    Place(mirror, screen);
    mirror->Present(QRegion());
    if (shown_) ShowMirror(mirror);
    mirrors_.push_back(Mirror{mirror, screen});
}

bool MonitorWindows::Covered(QScreen* screen) const {
    if (screen == ownScreen_) return true;
    return std::any_of(mirrors_.begin(), mirrors_.end(),
                       [screen](const Mirror& mirror) { return mirror.screen == screen; });
}

}  // namespace platform::window
