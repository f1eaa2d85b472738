#include "platform/qt/coverage_blend.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace platform::gdi {
namespace {

// Rows of a strip coloured at a time for images blended through the painter.
constexpr int kStripRows = 32;

// The colour at each coverage, premultiplied as a painter fills text on transparent pixels.
using Shades = std::array<QRgb, 256>;

Shades ShadesOf(QRgb colour) {
    Shades shades{};
    for (int a = 0; a < 256; ++a)
        shades[static_cast<size_t>(a)] =
            qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), a));
    return shades;
}

// Each channel of a premultiplied pixel times a / 255, rounded as the painter rounds it.
inline uint32_t Scaled(uint32_t pixel, uint32_t a) {
    uint32_t redBlue = (pixel & 0xFF00FF) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
    uint32_t alphaGreen = ((pixel >> 8) & 0xFF00FF) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xFF00FF) + 0x800080) & 0xFF00FF00;
    return alphaGreen | redBlue;
}

// The colour at each coverage laid on opaque black: text on a cleared background (the idle
// screen's lines) is then one look-up a pixel.
Shades OnBlackOf(const Shades& shades) {
    Shades onBlack{};
    for (uint32_t a = 0; a < 256; ++a) onBlack[a] = shades[a] + Scaled(0xFF000000u, 255 - a);
    return onBlack;
}

inline void BlendPixel(QRgb& pixel, uint32_t a, const Shades& shades, const Shades& onBlack) {
    if (a == 0) return;
    if (pixel == 0xFF000000u) {
        pixel = onBlack[a];
        return;
    }
    pixel = a == 255 ? shades[255] : shades[a] + Scaled(pixel, 255 - a);
}

// One row: the uncovered and fully covered runs of a large text go eight pixels at a time.
void BlendRow(QRgb* pixels, const uchar* coverage, int width, const Shades& shades,
              const Shades& onBlack) {
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        uint64_t eight;
        std::memcpy(&eight, coverage + x, sizeof eight);
        if (eight == 0) continue;
        if (eight == ~uint64_t{0}) {
            std::fill_n(pixels + x, 8, shades[255]);
            continue;
        }
        for (int i = x; i < x + 8; ++i) BlendPixel(pixels[i], coverage[i], shades, onBlack);
    }
    for (; x < width; ++x) BlendPixel(pixels[x], coverage[x], shades, onBlack);
}

// Images of other formats: the mask coloured a strip at a time and laid by the painter.
void BlendThroughPainter(QPainter& painter, const QImage& coverage, const QRect& part, QPoint at,
                         const Shades& shades) {
    QImage strip(part.width(), std::min(kStripRows, part.height()),
                 QImage::Format_ARGB32_Premultiplied);
    if (strip.isNull()) return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (int top = 0; top < part.height(); top += strip.height()) {
        const int rows = std::min(strip.height(), part.height() - top);
        for (int row = 0; row < rows; ++row) {
            const uchar* from = coverage.constScanLine(part.top() + top + row) + part.left();
            auto* to = reinterpret_cast<QRgb*>(strip.scanLine(row));
            for (int x = 0; x < part.width(); ++x) to[x] = shades[from[x]];
        }
        painter.drawImage(at + QPoint(0, top), strip, QRect(0, 0, part.width(), rows));
    }
    painter.restore();
}

}  // namespace

void BlendCoverage(QImage& image, QPainter& painter, const QImage& coverage, const QRect& part,
                   QPoint at, QRgb colour) {
    const Shades shades = ShadesOf(colour);
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) {
        BlendThroughPainter(painter, coverage, part, at, shades);
        return;
    }
    const Shades onBlack = OnBlackOf(shades);
    for (int row = 0; row < part.height(); ++row) {
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(at.y() + row));
        BlendRow(pixels + at.x(), coverage.constScanLine(part.top() + row) + part.left(),
                 part.width(), shades, onBlack);
    }
}

}  // namespace platform::gdi
