// The frame a window shows: the presented back surface's pixels, kept so that the window can draw
// them again (an expose, a joining monitor) whatever the show draws meanwhile. Where the window
// shows the frame pixel for pixel, its own pixels keep it and no other copy is held.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>

namespace platform::window {

class KeptFrame {
public:
    // What a present changed of the frame: `pixels` of it (in Image()'s coordinates), or all of
    // it (`whole`).
    struct Change {
        QRegion pixels;
        bool whole = false;
    };

    // Copies the pixels of `changed` (all of them when empty) from the back surface into a copy
    // of its own; a back surface of another size or format replaces the whole frame.
    Change Take(const QImage& back, const QRegion& changed);
    // The same into `pixels`, the window's pixels of `holder` that keep what is drawn on them and
    // show the back surface pixel for pixel at `origin` (window = back + origin): from then on
    // Image() is the part of them that shows the frame, and the bars around it are black.
    Change TakeInto(QImage& pixels, const QPoint& origin, const QImage& back,
                    const QRegion& changed, const void* holder);
    // Copies the frame out of the holder's pixels, which are about to change size.
    void Release(const void* holder);
    // Lets go of the holder's pixels, which are about to go, and with them of the frame.
    void Forget(const void* holder);

    // The window whose pixels keep the frame; nullptr while it is a copy of its own.
    const void* Holder() const { return holder_; }
    // Whether the holder's pixels keep a frame taken from a back surface like this one, so that
    // a present changes only what changed.
    bool Holds(const void* holder, const QImage& back) const {
        return holder_ == holder && backSize_ == back.size() && backFormat_ == back.format();
    }
    // Where Image() lies on the holder's pixels.
    QPoint HeldAt() const { return heldAt_; }
    const QImage& Image() const { return image_; }

private:
    QImage image_;
    const void* holder_ = nullptr;
    QPoint heldAt_;
    QSize backSize_;  // the back surface taken into the holder's pixels last
    QImage::Format backFormat_ = QImage::Format_Invalid;
};

}  // namespace platform::window
