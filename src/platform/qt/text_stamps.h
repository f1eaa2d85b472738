// The stamps text is drawn with: a text's coverage made once at the device resolution and kept
// between draws, so large glyphs (a caption on a 4K screen) are filled as outlines once instead
// of on every frame. A stamp holds only the part of the text that lands on the pixels drawn on,
// and all stamps together stay within the bytes of those pixels: whatever the font's size, text
// costs no more memory than one frame.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTransform>
#include <cstdint>
#include <functional>

#include "platform/geometry.h"

class QPainter;

namespace platform::gdi {

// What a stamp shows: a text in a font at a device pixel ratio, its base line turned by the
// escapement (tenths of a degree, counter-clockwise). The colour is not part of it: a stamp is
// coverage alone, so a text and its shadow share one where the same part of them lands.
struct StampKey {
    QFont font;
    QString text;
    int escapement = 0;
    PixelRatio ratio;
    bool operator==(const StampKey&) const = default;
};

// Logical units from the text's origin to device pixels, turned by the escapement.
QTransform DeviceTransform(const StampKey& key);

// Lays the part `needed` of the text of the key (device pixels from the text's origin): each
// piece of it comes from a kept stamp of the key or from a new one made for what the kept ones
// lack, and is handed to `lay` with the stamp's coverage, the piece's rectangle within that
// coverage and the piece's top left from the text's origin. A text drawn again one device pixel
// or a few further on (its shadow) so costs only the strips it did not cover before. `draw`
// draws the text at the origin of a painter already set to DeviceTransform. New stamps make
// room for themselves: beyond `budget` bytes of stamps, the least recently used go first.
using LayPiece = std::function<void(const QImage& coverage, const QRect& piece, QPoint at)>;
void LayStamps(const StampKey& key, const QRect& needed, int64_t budget,
               const std::function<void(QPainter&)>& draw, const LayPiece& lay);

// What the stamps cost, for tests: what is kept now, and what was made since ForgetStamps.
struct StampFigures {
    int64_t keptBytes = 0;
    int64_t keptPixels = 0;
    int kept = 0;
    int made = 0;
    int64_t largestMadePixels = 0;
};
StampFigures CountStamps();
// Lets every stamp go and starts the counts afresh.
void ForgetStamps();

}  // namespace platform::gdi
