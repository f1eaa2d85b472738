#include "platform/qt/picture_backdrop.h"

#include <QPainter>
#include <algorithm>
#include <vector>

namespace platform::picture {
namespace {

// Pixels on the backdrop's longer side: enough for the colours of a photo's regions, few
// enough that blurring them is free and that enlarging them is itself smooth.
constexpr int kLongSide = 64;
// Three box passes of this radius a way come close to a Gaussian of about 5 % of the side.
constexpr int kBlurRadius = 3;
constexpr int kBlurPasses = 3;

// One box pass along a line of `count` pixels, `step` apart, its ends repeated past the edge.
void BoxLine(QRgb* line, int count, int step, std::vector<QRgb>& scratch) {
    scratch.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) scratch[static_cast<size_t>(i)] = line[i * step];
    const int span = 2 * kBlurRadius + 1;
    for (int i = 0; i < count; ++i) {
        int red = 0;
        int green = 0;
        int blue = 0;
        for (int k = i - kBlurRadius; k <= i + kBlurRadius; ++k) {
            QRgb pixel = scratch[static_cast<size_t>(std::clamp(k, 0, count - 1))];
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
        }
        line[i * step] = qRgb(red / span, green / span, blue / span);
    }
}

void Blur(QImage& image) {
    std::vector<QRgb> scratch;
    const int width = image.width();
    const int height = image.height();
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    const int stride = static_cast<int>(image.bytesPerLine() / sizeof(QRgb));
    for (int pass = 0; pass < kBlurPasses; ++pass) {
        for (int y = 0; y < height; ++y) BoxLine(pixels + y * stride, width, 1, scratch);
        for (int x = 0; x < width; ++x) BoxLine(pixels + x, height, stride, scratch);
    }
}

double MeanBrightness(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) sum += Brightness(line[x]);
    }
    return sum / (static_cast<double>(image.width()) * image.height());
}

void Darken(QImage& image, double ceiling) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            double brightness = Brightness(line[x]);
            double factor = brightness > ceiling * 2 ? ceiling / brightness : 0.5;
            line[x] = qRgb(static_cast<int>(qRed(line[x]) * factor),
                           static_cast<int>(qGreen(line[x]) * factor),
                           static_cast<int>(qBlue(line[x]) * factor));
        }
    }
}

}  // namespace

double Brightness(QRgb pixel) {
    return 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
}

QImage BackdropOf(const QImage& picture) {
    if (picture.isNull()) return QImage();
    QImage small =
        picture.scaled(kLongSide, kLongSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    if (small.isNull()) return small;
    // Measured before the blur, which keeps the mean but not the brightest parts.
    const double ceiling = MeanBrightness(small) / 2;
    Blur(small);
    Darken(small, ceiling);
    return small;
}

void DrawBackdrop(QPainter& painter, const QImage& backdrop, const QRect& area) {
    if (backdrop.isNull() || area.isEmpty()) return;
    const double scale = std::max(static_cast<double>(area.width()) / backdrop.width(),
                                  static_cast<double>(area.height()) / backdrop.height());
    const QSizeF size(backdrop.width() * scale, backdrop.height() * scale);
    const QRectF target(area.left() + (area.width() - size.width()) / 2,
                        area.top() + (area.height() - size.height()) / 2, size.width(),
                        size.height());
    painter.save();
    painter.setClipRect(area);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, backdrop);
    painter.restore();
}

}  // namespace platform::picture
