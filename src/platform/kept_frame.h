// The frame a window shows: its own copy of the presented back surface's pixels, so that the
// window can draw it again (an expose, a joining monitor) whatever the show draws meanwhile.
#pragma once

#include <QImage>
#include <QRegion>

namespace platform::window {

class KeptFrame {
public:
    // What a present changed of the frame: `pixels` of it, or all of it (`whole`).
    struct Change {
        QRegion pixels;
        bool whole = false;
    };

    // Copies the pixels of `changed` (all of them when empty) from the back surface; a back
    // surface of another size or format replaces the whole frame.
    Change Take(const QImage& back, const QRegion& changed);
    const QImage& Image() const { return image_; }

private:
    QImage image_;
};

}  // namespace platform::window
