// The native show window: a Qt window that shows the frames presented to it.
#pragma once

#include <QBackingStore>
#include <QImage>
#include <QRegion>
#include <QWindow>

#include "platform/qt/kept_frame.h"

namespace platform {
struct Window;
}
class QEvent;

namespace platform::window {

// Painted through its own backing store, at once when a frame is presented: a repaint left to
// the event loop would wait for the frame loop's sleep, and its cost would fall outside the turn
// that the frame loop measures.
class ShowWindow : public QWindow {
public:
    // Shows the frame `kept`, which its record keeps (and outlives the window).
    ShowWindow(platform::Window* record, KeptFrame* kept, QWindow* parent = nullptr);
    ~ShowWindow() override;
    // Takes the back surface's pixels of `changed` (all of them when empty) into the kept frame,
    // held in the window's own pixels where it shows them pixel for pixel, and shows them.
    KeptFrame::Change Take(const QImage& back, const QRegion& changed);
    // Shows the frame's pixels of `changed` (all of them when empty) on the screen before
    // returning, once the window is exposed; only the window's pixels they touch reach X.
    void Present(const QRegion& changed);
    const QImage& Frame() const { return kept_->Image(); }

protected:
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Render(const QRegion& changed);
    bool Hold(const QImage& back, const QRegion& changed, KeptFrame::Change& change);
    void ResizeStore();

    platform::Window* record_;
    KeptFrame* kept_;
    QBackingStore store_;
};

// Watches the foreign parent `parentXid` of the window on an X connection of its own: once the
// parent is destroyed (our child goes with it), the window is destroyed as the parent's end
// would destroy it, so its procedure gets WM_DESTROY; a resize of the parent is handed to the
// record's parentResized. nullptr when the parent does not exist (or no X connection can be
// made). Deleting the object ends the watch.
QObject* WatchForeignParent(Window* record, unsigned long parentXid);

// Turns an input, activation or close event of the window into a posted message for its
// procedure (platform::messages::Post). True when the event was taken.
bool TranslateInput(Window* record, QEvent* event);

}  // namespace platform::window
