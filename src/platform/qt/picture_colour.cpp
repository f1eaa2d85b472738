/*
 * Reads ICC profiles into Qt colour spaces, shrinks whole decodes, and turns any image into opaque
 * 32-bit sRGB before it is shown.
 */
#include <QColorSpace>
#include <QPainter>

#include "platform/qt/picture_decoders.h"

namespace platform::picture {

QColorSpace ColourSpaceOfIcc(const QByteArray& icc) {
    // An empty profile gives an invalid space.
    return icc.isEmpty() ? QColorSpace() : QColorSpace::fromIccProfile(icc);
}

void ReduceTo(QImage& image, const QSize& wanted) {
    // For example, 4000x3000 wanted at 1920x1080 is scaled to exactly 1920x1080 with the aspect
    // ignored, while 3000x2000 is kept.
    if (wanted.width() <= 0 || wanted.height() <= 0 || image.width() < 2 * wanted.width() ||
        image.height() < 2 * wanted.height())
        return;
    image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void ToShownColours(QImage& image) {
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb)) {
        // Samples deeper than 8 bits are converted at their depth and rounded once, after.
        if (image.depth() < 32) image.convertTo(QImage::Format_ARGB32);
        image.convertToColorSpace(QColorSpace::SRgb);
    }
    // Transparent pixels are drawn over black, and the opaque copy keeps the source's colour
    // space.
    if (image.hasAlphaChannel()) {
        QImage over(image.size(), QImage::Format_RGB32);
        over.fill(Qt::black);
        QPainter painter(&over);
        painter.drawImage(0, 0, image);
        painter.end();
        over.setColorSpace(image.colorSpace());
        image = std::move(over);
    } else if (image.format() != QImage::Format_RGB32) {
        image.convertTo(QImage::Format_RGB32);
    }
}

}  // namespace platform::picture
