// The windows of a full-screen show, one a monitor, kept so as monitors come and go.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QString>
#include <vector>

#include "platform/qt/show_window_internal.h"

namespace platform::window {

// The show's own window (it takes the focus) on one monitor, and on every other monitor a mirror
// showing the same frame scaled to it, so nothing of the desktop stays visible. Whenever monitors
// are added or removed, every monitor ends up with exactly one window: the own window moves to
// the primary monitor once its own is gone, a mirror goes with its monitor or when the own window
// takes its place, and a monitor without a window gets a mirror.
class MonitorWindows {
public:
    // Starts with `own`, placed on `screen`, and a mirror on every other monitor; all of them
    // show `frame`, which the record keeps.
    MonitorWindows(platform::Window* record, ShowWindow* own, QScreen* screen, QString title,
                   KeptFrame* frame);
    // Deletes the mirrors (the own window is its record's to delete); monitors are no longer
    // followed once the own window is gone.
    ~MonitorWindows();
    MonitorWindows(const MonitorWindows&) = delete;
    MonitorWindows& operator=(const MonitorWindows&) = delete;

    // Takes the back surface's pixels of `changed` (all of them when empty) into the frame and
    // shows what changed on every monitor.
    void Present(const QImage& back, const QRegion& changed);
    void Show();
    void Hide();

private:
    struct Mirror {
        ShowWindow* window;
        QPointer<QScreen> screen;  // null once the monitor is gone
    };

    // Gives every monitor one window, as described above.
    void Follow();
    void AddMirror(QScreen* screen);
    bool Covered(QScreen* screen) const;

    platform::Window* record_;
    ShowWindow* own_;
    QPointer<QScreen> ownScreen_;
    QString title_;
    KeptFrame* frame_;
    std::vector<Mirror> mirrors_;
    bool shown_ = false;  // whether a window made for a joining monitor is shown at once
};

}  // namespace platform::window
