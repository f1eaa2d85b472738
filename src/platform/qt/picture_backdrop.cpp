/*
 * Makes and draws the backdrop behind a picture. BackdropOf shrinks the picture and softens its
 * pixels once, and DrawBackdrop scales that small image to cover a frame area, centred and
 * clipped.
 */
#include "platform/qt/picture_backdrop.h"

#include <QPainter>
#include <algorithm>

#include "platform/common/backdrop_pixels.h"

namespace platform::picture {

QImage BackdropOf(const QImage& picture) {
    if (picture.isNull()) return QImage();
    QImage small = picture
                       .scaled(kBackdropLongSide, kBackdropLongSide, Qt::KeepAspectRatio,
                               Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    if (small.isNull()) return small;
    // SoftenBackdrop takes the row stride counted in 32-bit pixels, because Qt's rows may be
    // longer than the width.
    SoftenBackdrop(reinterpret_cast<uint32_t*>(small.bits()), small.width(), small.height(),
                   static_cast<int>(small.bytesPerLine() / sizeof(uint32_t)));
    return small;
}

void DrawBackdrop(QPainter& painter, const QImage& backdrop, const QRect& area) {
    if (backdrop.isNull() || area.isEmpty()) return;
    // The larger ratio covers the whole area. For example, 64x48 into 1920x1080 gives scale 30, so
    // 1920x1440, placed 180 pixels above the area's top and clipped.
    const double scale = std::max(static_cast<double>(area.width()) / backdrop.width(),
                                  static_cast<double>(area.height()) / backdrop.height());
    const QSizeF size(backdrop.width() * scale, backdrop.height() * scale);
    const QRectF target(area.left() + (area.width() - size.width()) / 2,
                        area.top() + (area.height() - size.height()) / 2, size.width(),
                        size.height());
    painter.save();
    painter.setClipRect(area);
    // Source mode replaces the area's pixels instead of blending over them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, backdrop);
    painter.restore();
}

}  // namespace platform::picture
