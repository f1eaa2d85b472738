// Drawing through a device context: text, rectangles and block copies onto its pixels.
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/gdi.h"
#include "platform/gdi_objects.h"

namespace platform::gdi {
namespace {

QColor ToQColor(ColorRef color) {
    // The low byte is red, the next green, the third blue.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QString TextOf(const char* text, int length) {
    if (text == nullptr) return QString();
    // A negative length means the text ends at its first NUL byte.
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

}  // namespace

DeviceContext::DeviceContext() = default;
DeviceContext::~DeviceContext() = default;

// The painter is made on first use and kept in the context until the context is deleted, which
// ends the painting. A context without pixels gives nullptr.
QPainter* PainterOf(DeviceContext* dc) {
    if (dc == nullptr || dc->image == nullptr || dc->image->isNull()) return nullptr;
    if (!dc->painter) dc->painter = std::make_unique<QPainter>(dc->image);
    return dc->painter->isActive() ? dc->painter.get() : nullptr;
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
    // Only TRANSPARENT and OPAQUE are taken; any other mode leaves the context unchanged and
    // returns 0.
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

bool GetTextExtentPoint32(DeviceContext* dc, const char* text, int length, Size* size) {
    if (dc == nullptr || size == nullptr) return false;
    QFontMetrics metrics(FontOf(dc));
    // The width is the advance of the whole text in the context's font; the height is that font's
    // line height.
    size->cx = metrics.horizontalAdvance(TextOf(text, length));
    size->cy = metrics.height();
    return true;
}

bool TextOut(DeviceContext* dc, int x, int y, const char* text, int length) {
    if (dc == nullptr) return false;
    QPainter* painter = PainterOf(dc);
    if (painter == nullptr) return true;  // a context without pixels draws nothing
    QFont font = FontOf(dc);
    QFontMetrics metrics(font);
    QString string = TextOf(text, length);
    painter->save();
    // The rotation turns about (x, y), so the text pivots on its own corner.
    painter->translate(x, y);
    // The escapement turns the base line counter-clockwise, in tenths of a degree.
    if (dc->font != nullptr && dc->font->font.lfEscapement != 0) {
        // Qt's rotate turns clockwise on the screen, so the angle is negated: an escapement of 900
        // rotates by -90 degrees, and the text reads upward.
        painter->rotate(-(dc->font->font.lfEscapement / 10.0));
    }
    // The background box spans the text's advance and line height, rotated along with the text.
    if (dc->bkMode == OPAQUE) {
        painter->fillRect(QRect(0, 0, metrics.horizontalAdvance(string), metrics.height()),
                          ToQColor(dc->bkColor));
    }
    painter->setFont(font);
    painter->setPen(ToQColor(dc->textColor));
    // Drawing at the ascent puts (x, y) at the top of the text cell, not on its base line.
    painter->drawText(QPoint(0, metrics.ascent()), string);
    painter->restore();
    return true;
}

bool Rectangle(DeviceContext* dc, int left, int top, int right, int bottom) {
    if (dc == nullptr) return false;
    QPainter* painter = PainterOf(dc);
    if (painter == nullptr) return true;
    // Swapped corners are put in order, so the same rectangle results either way round.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1) return true;
    QRect area(left, top, right - left, bottom - top);
    // Without a selected brush or pen, a white brush and a black pen are used.
    Object* brush = dc->brush != nullptr ? dc->brush : GetStockObject(WHITE_BRUSH);
    Object* pen = dc->pen != nullptr ? dc->pen : GetStockObject(BLACK_PEN);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    if (brush->penStyle != PS_NULL) painter->fillRect(area, ToQColor(brush->color));
    if (pen->penStyle != PS_NULL) {
        // The outline lies inside the rectangle, pen width pixels thick.
        int width = std::min({pen->penWidth, area.width(), area.height()});
        QColor color = ToQColor(pen->color);
        painter->fillRect(QRect(area.left(), area.top(), area.width(), width), color);
        painter->fillRect(QRect(area.left(), area.bottom() - width + 1, area.width(), width),
                          color);
        painter->fillRect(QRect(area.left(), area.top(), width, area.height()), color);
        painter->fillRect(QRect(area.right() - width + 1, area.top(), width, area.height()), color);
    }
    painter->restore();
    return true;
}

bool BitBlt(DeviceContext* dest, int x, int y, int width, int height, DeviceContext* source, int sx,
            int sy, uint32_t rop) {
    // SRCCOPY is the only raster operation; any other fails.
    if (dest == nullptr || source == nullptr || rop != SRCCOPY) return false;
    QPainter* painter = PainterOf(dest);
    // A destination without pixels, a source without an image, or an empty size succeeds and draws
    // nothing.
    if (painter == nullptr || source->image == nullptr || width <= 0 || height <= 0) return true;
    // A copy within one image goes through a copy of the block, so overlapping moves are right.
    QImage block = source->image->copy(sx, sy, width, height);
    // Only the part of the block inside the source is drawn: with sx = -2 and width 10, drawing
    // starts at x + 2 from column 2 of the block.
    QRect inSource = QRect(sx, sy, width, height) & source->image->rect();
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(
        QPoint(x + inSource.left() - sx, y + inSource.top() - sy), block,
        QRect(inSource.left() - sx, inSource.top() - sy, inSource.width(), inSource.height()));
    painter->restore();
    return true;
}

}  // namespace platform::gdi
