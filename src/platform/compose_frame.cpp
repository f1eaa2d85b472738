// A presented frame on a window's pixels: pixel for pixel when it was made for them, else
// scaled with its aspect kept; only what changed is drawn again.
#include <QPainter>
#include <QRegion>

#include "platform/display_internal.h"
#include "platform/pixel_rows.h"

namespace platform::display {
namespace {

// A sharp frame has the screen's pixels: as large as the area in one direction and within it
// in the other, but for the wide frame's overhang of less than one logical pixel.
bool MadeForArea(const QSize& area, const QSize& frame) {
    int overhang = area.height() / window::Frame{}.height + 2;
    bool within =
        frame.width() <= area.width() + overhang && frame.height() <= area.height() + overhang;
    bool touches = frame.width() >= area.width() || frame.height() >= area.height();
    return within && touches;
}

// Opaque 32-bit pixels have the same bits with or without their alpha channel.
bool SameBits(QImage::Format into, QImage::Format from) {
    if (into == from) return true;
    return from == QImage::Format_RGB32 &&
           (into == QImage::Format_ARGB32_Premultiplied || into == QImage::Format_ARGB32);
}

QRegion DrawPixelForPixel(QPainter& painter, const QSize& area, const QImage& frame,
                          const QRegion& changed) {
    // Centred; a frame wider than the area loses its overhang at the right.
    QPoint origin((area.width() - frame.width()) / 2, (area.height() - frame.height()) / 2);
    QRect whole(QPoint(0, 0), area);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (changed.isEmpty()) {
        QRegion bars = QRegion(whole) - QRegion(QRect(origin, frame.size()));
        for (const QRect& bar : bars) painter.fillRect(bar, Qt::black);
        painter.drawImage(origin, frame);
        return QRegion(whole);
    }
    // Straight into the pixels when they are an image of the frame's format, as on X11.
    QImage* pixels = painter.device()->devType() == QInternal::Image
                         ? static_cast<QImage*>(painter.device())
                         : nullptr;
    bool direct = pixels != nullptr && SameBits(pixels->format(), frame.format()) &&
                  pixels->size() == area && painter.transform().isIdentity();
    QRegion drawn;
    for (const QRect& rect : changed) {
        QRect into = rect.translated(origin) & whole & QRect(origin, frame.size());
        if (into.isEmpty()) continue;
        if (direct) {
            CopyRows(*pixels, frame, into, origin);
        } else {
            painter.drawImage(into.topLeft(), frame, into.translated(-origin));
        }
        drawn += into;
    }
    return drawn;
}

QRegion DrawScaled(QPainter& painter, const QSize& area, const QImage& frame,
                   const QRegion& changed) {
    QRect whole(QPoint(0, 0), area);
    QSize fitted = frame.size().scaled(area, Qt::KeepAspectRatio);
    QRect into(QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2),
               fitted);
    QRegion drawn(whole);
    if (changed.isEmpty()) {
        painter.fillRect(whole, Qt::black);
    } else {
        // Smoothing reaches a pixel beyond each changed one.
        qreal sx = static_cast<qreal>(fitted.width()) / frame.width();
        qreal sy = static_cast<qreal>(fitted.height()) / frame.height();
        drawn = QRegion();
        for (const QRect& rect : changed) {
            QRectF scaled(into.left() + rect.left() * sx, into.top() + rect.top() * sy,
                          rect.width() * sx, rect.height() * sy);
            drawn += scaled.toAlignedRect().adjusted(-2, -2, 2, 2) & into;
        }
        painter.setClipRegion(drawn);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Scaling smoothly from 16 bits a pixel takes three times as long as converting first.
    if (frame.format() == QImage::Format_RGB16) {
        painter.drawImage(into, frame.convertToFormat(QImage::Format_RGB32));
    } else {
        painter.drawImage(into, frame);
    }
    painter.setClipping(false);
    return drawn;
}

}  // namespace

QRegion ComposeFrame(QPainter& painter, const QSize& area, const QImage& frame,
                     const QRegion& changed) {
    if (frame.isNull()) {
        painter.fillRect(QRect(QPoint(0, 0), area), Qt::black);
        return QRegion(QRect(QPoint(0, 0), area));
    }
    if (MadeForArea(area, frame.size())) return DrawPixelForPixel(painter, area, frame, changed);
    return DrawScaled(painter, area, frame, changed);
}

}  // namespace platform::display
