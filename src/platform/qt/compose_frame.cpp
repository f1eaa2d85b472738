// A presented frame on a window's pixels: pixel for pixel when it was made for them, else
// scaled with its aspect kept; only what changed is drawn again.
#include <QPainter>
#include <QRegion>

#include "platform/common/frame_placement.h"
#include "platform/qt/device_pixels.h"
#include "platform/qt/display_internal.h"
#include "platform/qt/pixel_rows.h"

namespace platform::display {
namespace {

// Where the frame lands on the area: centred at its own size (the wide frame's overhang cut on
// both sides), or fitted with its aspect kept.
struct Placement {
    QRect into;
    bool pixelForPixel;
};

Placement PlaceFrame(const QSize& area, const QSize& frame) {
    FramePlacement place =
        display::PlaceFrame(area.width(), area.height(), frame.width(), frame.height());
    return Placement{ToQRect(place.into), place.pixelForPixel};
}

// The area's pixels that drawing `changed` of the frame touches.
QRegion Touched(const Placement& place, const QSize& area, const QSize& frame,
                const QRegion& changed) {
    QRect whole(QPoint(0, 0), area);
    QRegion touched;
    if (place.pixelForPixel) {
        for (const QRect& rect : changed)
            touched += rect.translated(place.into.topLeft()) & whole & place.into;
        return touched;
    }
    // Smoothing reaches a pixel beyond each changed one.
    qreal sx = static_cast<qreal>(place.into.width()) / frame.width();
    qreal sy = static_cast<qreal>(place.into.height()) / frame.height();
    for (const QRect& rect : changed) {
        QRectF scaled(place.into.left() + rect.left() * sx, place.into.top() + rect.top() * sy,
                      rect.width() * sx, rect.height() * sy);
        touched += scaled.toAlignedRect().adjusted(-2, -2, 2, 2) & place.into;
    }
    return touched;
}

void FillBars(QPainter& painter, const QSize& area, const QRect& into) {
    QRegion bars = QRegion(QRect(QPoint(0, 0), area)) - QRegion(into);
    for (const QRect& bar : bars) painter.fillRect(bar, Qt::black);
}

void DrawPixelForPixel(QPainter& painter, const QSize& area, const QImage& frame, const QRect& into,
                       const QRegion& drawn) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Straight into the pixels when they are an image of the frame's format, as on X11.
    QImage* pixels = painter.device()->devType() == QInternal::Image
                         ? static_cast<QImage*>(painter.device())
                         : nullptr;
    bool direct = pixels != nullptr && SameBits(pixels->format(), frame.format()) &&
                  pixels->size() == area && painter.transform().isIdentity();
    for (const QRect& rect : drawn) {
        if (direct) {
            CopyRows(*pixels, frame, rect, into.topLeft());
        } else {
            painter.drawImage(rect.topLeft(), frame, rect.translated(-into.topLeft()));
        }
    }
}

void DrawScaled(QPainter& painter, const QImage& frame, const QRect& into, const QRegion& drawn) {
    painter.setClipRegion(drawn);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Scaling smoothly from 16 bits a pixel takes three times as long as converting first.
    if (frame.format() == QImage::Format_RGB16) {
        painter.drawImage(into, frame.convertToFormat(QImage::Format_RGB32));
    } else {
        painter.drawImage(into, frame);
    }
    painter.setClipping(false);
}

}  // namespace

bool SameBits(QImage::Format into, QImage::Format from) {
    if (into == from) return true;
    return from == QImage::Format_RGB32 &&
           (into == QImage::Format_ARGB32_Premultiplied || into == QImage::Format_ARGB32);
}

bool PixelForPixel(const QSize& area, const QSize& frame, QPoint& origin) {
    Placement place = PlaceFrame(area, frame);
    origin = place.into.topLeft();
    return place.pixelForPixel;
}

QRegion ComposedArea(const QSize& area, const QSize& frame, const QRegion& changed) {
    if (frame.isEmpty() || changed.isEmpty()) return QRegion(QRect(QPoint(0, 0), area));
    return Touched(PlaceFrame(area, frame), area, frame, changed);
}

QRegion ComposeFrame(QPainter& painter, const QSize& area, const QImage& frame,
                     const QRegion& changed) {
    QRect whole(QPoint(0, 0), area);
    if (frame.isNull()) {
        painter.fillRect(whole, Qt::black);
        return QRegion(whole);
    }
    Placement place = PlaceFrame(area, frame.size());
    QRegion drawn = changed.isEmpty() ? QRegion(whole & place.into)
                                      : Touched(place, area, frame.size(), changed);
    if (changed.isEmpty()) FillBars(painter, area, place.into);
    if (place.pixelForPixel) {
        DrawPixelForPixel(painter, area, frame, place.into, drawn);
    } else {
        DrawScaled(painter, frame, place.into, drawn);
    }
    return changed.isEmpty() ? QRegion(whole) : drawn;
}

}  // namespace platform::display
