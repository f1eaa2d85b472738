// The softened copy of a picture that fills what the picture leaves of the frame.
#pragma once

#include <QImage>
#include <QRect>

class QPainter;

namespace platform::picture {

// A small, strongly blurred copy of the picture, darkened so that no pixel is brighter than
// half the picture's mean brightness (nor than half its own): the photo stands out on it.
// Null for a null picture.
QImage BackdropOf(const QImage& picture);

// Draws the backdrop enlarged to cover `area` (device pixels), centred and cut at its edges,
// smoothly interpolated.
void DrawBackdrop(QPainter& painter, const QImage& backdrop, const QRect& area);

}  // namespace platform::picture
