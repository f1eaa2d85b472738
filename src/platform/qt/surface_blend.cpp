// The blend of two surfaces into a third, the cross-fade's one pass over the frame.
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/common/pixel_loops.h"
#include "platform/display.h"
#include "platform/qt/device_pixels.h"
#include "platform/qt/display_internal.h"

namespace platform::display {
namespace {

bool Matching(const Surface* dest, const Surface* other) {
    return other != nullptr && other->device != nullptr && !other->image.isNull() &&
           other->image.size() == dest->image.size() &&
           other->image.format() == dest->image.format();
}

// The classic frame's 16-bit pixels go through the painter: it has few of them.
void BlendByPainter(QImage& to, const QImage& under, const QImage& over, const QRect& area,
                    int weight) {
    QPainter painter(&to);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area.topLeft(), under, area);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(weight / 256.0);
    painter.drawImage(area.topLeft(), over, area);
}

// The area of the destination to blend: the rectangle, and when the same sources were blended
// onto it last and have not changed since, what was drawn on it after that blend (text over the
// frame, which the blend must cover again). All of the destination when that cannot be told.
QRegion BlendArea(Surface* dest, Surface* under, Surface* over, const QRect& area) {
    const BlendMemo& memo = dest->lastBlend;
    if (memo.under != under || memo.over != over) return QRegion(area);
    std::optional<QRegion> underChanges = under->damage.Since(memo.underStamp);
    std::optional<QRegion> overChanges = over->damage.Since(memo.overStamp);
    std::optional<QRegion> destChanges = dest->damage.Since(memo.destStamp);
    if (!underChanges || !overChanges || !destChanges) return QRegion(dest->image.rect());
    if (!underChanges->isEmpty() || !overChanges->isEmpty()) return QRegion(area);
    return (QRegion(area) + *destChanges) & dest->image.rect();
}

void BlendRect(QImage& to, const QImage& under, const QImage& over, const QRect& area, int weight) {
    if (to.depth() != 32) {
        BlendByPainter(to, under, over, area, weight);
        return;
    }
    const size_t offset = static_cast<size_t>(area.left()) * 4;
    const size_t bytes = static_cast<size_t>(area.width()) * 4;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        pixels::BlendRow(to.scanLine(y) + offset, under.constScanLine(y) + offset,
                         over.constScanLine(y) + offset, bytes, static_cast<uint16_t>(weight));
    }
}

}  // namespace

int32_t BltBlend(Surface* dest, const Rect& rect, Surface* under, Surface* over, int weight) {
    if (dest == nullptr || dest->device == nullptr || dest->image.isNull() ||
        !Matching(dest, under) || !Matching(dest, over) || weight < 0 || weight > 256)
        return DDERR_INVALIDPARAMS;
    if (dest->lost || under->lost || over->lost) return DDERR_SURFACELOST;
    const QRect area = ToQRect(DevicePixels(dest->ratio, rect)) & dest->image.rect();
    const QRegion region = BlendArea(dest, under, over, area);
    for (const QRect& part : region) {
        BlendRect(dest->image, under->image, over->image, part, weight);
        Changed(dest, part);
    }
    dest->lastBlend =
        BlendMemo{under, over, under->damage.Now(), over->damage.Now(), dest->damage.Now()};
    return DD_OK;
}

}  // namespace platform::display
