// Laying a coverage mask (one byte a pixel: how much of each pixel a text covers) in one colour
// over an image, as drawing the text there in that colour would.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

class QPainter;

namespace platform::gdi {

// Blends `colour` (opaque) over `image` through the part `part` of `coverage` (Format_Alpha8),
// its top left at `at`; the part lies inside the image. `painter` is the one drawing on the
// image: 32-bit images are blended in place, row by row, others through it.
void BlendCoverage(QImage& image, QPainter& painter, const QImage& coverage, const QRect& part,
                   QPoint at, QRgb colour);

}  // namespace platform::gdi
