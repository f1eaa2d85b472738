// Drawing through a device context: text, rectangles and block copies onto its pixels.
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/gdi.h"
#include "platform/qt/coverage_blend.h"
#include "platform/qt/device_pixels.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/pixel_rows.h"
#include "platform/qt/text_stamps.h"

namespace platform::gdi {
namespace {

QColor ToQColor(ColorRef color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QString TextOf(const char* text, int length) {
    if (text == nullptr) return QString();
    if (length < 0) length = static_cast<int>(std::strlen(text));
    return QString::fromUtf8(text, length);
}

// The font the context draws with: the selected one, else the system font.
QFont FontOf(DeviceContext* dc) {
    if (dc->font != nullptr) return QtFont(dc->font->font);
    LogFont systemFont;
    systemFont.lfHeight = -16;
    systemFont.lfWeight = 700;
    return QtFont(systemFont);
}

// A line of text in a font, laid out once: the caption is drawn with the same texts every
// frame of a wipe, and shaping them again each time would cost more than drawing them.
struct TextLayout {
    QFont font;
    QString text;
    QStaticText staticText;
    int advance = 0;
    int height = 0;
    int ascent = 0;
    QRect inked;  // the cell and the glyphs' own extent, from the cell's top left
};

TextLayout& LayoutOf(const QFont& font, const QString& text) {
    constexpr size_t kKept = 8;
    thread_local std::vector<TextLayout> kept;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].text != text || kept[i].font != font) continue;
        if (i > 0) std::swap(kept[i], kept[0]);
        return kept[0];
    }
    QFontMetrics metrics(font);
    TextLayout layout{font,
                      text,
                      QStaticText(text),
                      metrics.horizontalAdvance(text),
                      metrics.height(),
                      metrics.ascent(),
                      QRect()};
    layout.staticText.setTextFormat(Qt::PlainText);
    layout.staticText.setPerformanceHint(QStaticText::AggressiveCaching);
    layout.inked = QRect(0, 0, layout.advance, layout.height)
                       .united(metrics.boundingRect(text).translated(0, layout.ascent));
    if (kept.size() == kKept) kept.pop_back();
    kept.insert(kept.begin(), std::move(layout));
    return kept[0];
}

}  // namespace

DeviceContext::DeviceContext() = default;
DeviceContext::~DeviceContext() = default;

QPainter* PainterOf(DeviceContext* dc) {
    if (dc == nullptr || dc->image == nullptr || dc->image->isNull()) return nullptr;
    if (!dc->painter) dc->painter = std::make_unique<QPainter>(dc->image);
    return dc->painter->isActive() ? dc->painter.get() : nullptr;
}

void Drew(DeviceContext* dc, const QRect& deviceRect) {
    if (dc->image == nullptr) return;
    QRect clipped = deviceRect & dc->image->rect();
    if (!clipped.isEmpty()) dc->drawn.push_back(clipped);
}

ColorRef SetTextColor(DeviceContext* dc, ColorRef color) {
    if (dc == nullptr) return 0;
    ColorRef previous = dc->textColor;
    dc->textColor = color;
    return previous;
}

ColorRef SetBkColor(DeviceContext* dc, ColorRef color) {
    if (dc == nullptr) return 0;
    ColorRef previous = dc->bkColor;
    dc->bkColor = color;
    return previous;
}

int SetBkMode(DeviceContext* dc, int mode) {
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

bool GetTextExtentPoint32(DeviceContext* dc, const char* text, int length, Size* size) {
    if (dc == nullptr || size == nullptr) return false;
    const TextLayout& layout = LayoutOf(FontOf(dc), TextOf(text, length));
    size->cx = layout.advance;
    size->cy = layout.height;
    return true;
}

// The device pixels from a text's origin its stamp may cover: the cell and the glyphs, with a
// margin for what reaches past them (overhangs, smoothing).
QRect StampArea(const TextLayout& layout, const StampKey& key) {
    return DeviceTransform(key).mapRect(layout.inked.adjusted(-2, -2, 2, 2));
}

bool TextOut(DeviceContext* dc, int x, int y, const char* text, int length) {
    if (dc == nullptr) return false;
    QPainter* painter = PainterOf(dc);
    if (painter == nullptr) return true;  // a context without pixels draws nothing
    const TextLayout& layout = LayoutOf(FontOf(dc), TextOf(text, length));
    const StampKey key{layout.font, layout.text,
                       dc->font != nullptr ? dc->font->font.lfEscapement : 0, dc->ratio};
    // The origin lies on its device pixel; only what lands on the pixels is drawn.
    const QPoint origin(DevicePixel(dc->ratio, x), DevicePixel(dc->ratio, y));
    const QRect needed = StampArea(layout, key) & dc->image->rect().translated(-origin);
    if (needed.isEmpty()) return true;
    if (dc->bkMode == OPAQUE) {
        const QRect cell(0, 0, layout.advance, layout.height);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->translate(origin);
        painter->setTransform(DeviceTransform(key), true);
        painter->fillRect(cell, ToQColor(dc->bkColor));
        painter->restore();
        Drew(dc, DeviceTransform(key).mapRect(cell).translated(origin));
    }
    const QRgb colour = ToQColor(dc->textColor).rgb();
    LayStamps(
        key, needed, dc->image->sizeInBytes(),
        [&](QPainter& p) {
            p.setFont(layout.font);
            p.setPen(Qt::white);
            p.drawStaticText(QPoint(0, 0), layout.staticText);
        },
        [&](const QImage& coverage, const QRect& piece, QPoint at) {
            BlendCoverage(*dc->image, *painter, coverage, piece, origin + at, colour);
        });
    Drew(dc, needed.translated(origin));
    return true;
}

bool Rectangle(DeviceContext* dc, int left, int top, int right, int bottom) {
    if (dc == nullptr) return false;
    QPainter* painter = PainterOf(dc);
    if (painter == nullptr) return true;
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    int width = right - left;
    int height = bottom - top;
    if (width < 1 || height < 1) return true;
    Object* brush = dc->brush != nullptr ? dc->brush : GetStockObject(WHITE_BRUSH);
    Object* pen = dc->pen != nullptr ? dc->pen : GetStockObject(BLACK_PEN);
    QRect area = DeviceQRect(dc->ratio, left, top, width, height);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    if (brush->penStyle != PS_NULL) painter->fillRect(area, ToQColor(brush->color));
    if (pen->penStyle != PS_NULL) {
        // The outline lies inside the rectangle, pen width (logical) pixels thick.
        int line = std::min({pen->penWidth, width, height});
        QRect inner = DeviceQRect(dc->ratio, left + line, top + line, std::max(0, width - 2 * line),
                                  std::max(0, height - 2 * line));
        if (inner.isEmpty()) inner = QRect(area.center(), QSize(0, 0));
        QColor color = ToQColor(pen->color);
        painter->fillRect(QRect(area.left(), area.top(), area.width(), inner.top() - area.top()),
                          color);
        painter->fillRect(
            QRect(area.left(), inner.bottom() + 1, area.width(), area.bottom() - inner.bottom()),
            color);
        painter->fillRect(
            QRect(area.left(), inner.top(), inner.left() - area.left(), inner.height()), color);
        painter->fillRect(
            QRect(inner.right() + 1, inner.top(), area.right() - inner.right(), inner.height()),
            color);
    }
    painter->restore();
    Drew(dc, area);
    return true;
}

bool BitBlt(DeviceContext* dest, int x, int y, int width, int height, DeviceContext* source, int sx,
            int sy, uint32_t rop) {
    if (dest == nullptr || source == nullptr || rop != SRCCOPY) return false;
    QPainter* painter = PainterOf(dest);
    if (painter == nullptr || source->image == nullptr || width <= 0 || height <= 0) return true;
    QRect to = DeviceQRect(dest->ratio, x, y, width, height);
    QPoint from(DevicePixel(source->ratio, sx), DevicePixel(source->ratio, sy));
    QRect inSource = QRect(from, to.size()) & source->image->rect();
    // Below one device pixel a logical column can cover none; an empty rectangle would copy all.
    if (inSource.isEmpty()) return true;
    QPoint at = to.topLeft() + (inSource.topLeft() - from);
    QRect into = QRect(at, inSource.size()) & dest->image->rect();
    if (into.isEmpty()) return true;
    if (source->image != dest->image && source->image->format() == dest->image->format()) {
        display::CopyRows(*dest->image, *source->image, into, at - inSource.topLeft());
    } else {
        // A copy within one image goes through a copy of the block, so overlapping moves are
        // right.
        QImage block = source->image->copy(into.translated(inSource.topLeft() - at));
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->drawImage(into.topLeft(), block);
        painter->restore();
    }
    Drew(dest, into);
    return true;
}

}  // namespace platform::gdi
