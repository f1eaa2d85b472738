// The blend of two surfaces into a third, the cross-fade's one pass over the frame.
#include <QPainter>
#include <algorithm>
#include <cstdint>

#include "platform/device_pixels.h"
#include "platform/display.h"
#include "platform/display_internal.h"

namespace platform::display {
namespace {

using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Wide16 = uint16_t __attribute__((vector_size(32)));

// One row of 32-bit pixels, sixteen bytes at a time: the compiler keeps the arithmetic in
// 16-bit lanes, so a whole 4K frame takes a few milliseconds.
void BlendRow(uint8_t* to, const uint8_t* under, const uint8_t* over, size_t bytes,
              uint16_t weight) {
    const auto keep = static_cast<uint16_t>(256 - weight);
    size_t at = 0;
    for (; at + 16 <= bytes; at += 16) {
        Bytes16 a;
        Bytes16 b;
        __builtin_memcpy(&a, under + at, 16);
        __builtin_memcpy(&b, over + at, 16);
        Wide16 mixed = (__builtin_convertvector(a, Wide16) * keep +
                        __builtin_convertvector(b, Wide16) * weight + 128) >>
                       8;
        Bytes16 out = __builtin_convertvector(mixed, Bytes16);
        __builtin_memcpy(to + at, &out, 16);
    }
    for (; at < bytes; ++at)
        to[at] = static_cast<uint8_t>((under[at] * keep + over[at] * weight + 128) >> 8);
}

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

}  // namespace

int32_t BltBlend(Surface* dest, const Rect& rect, Surface* under, Surface* over, int weight) {
    if (dest == nullptr || dest->device == nullptr || dest->image.isNull() ||
        !Matching(dest, under) || !Matching(dest, over) || weight < 0 || weight > 256)
        return DDERR_INVALIDPARAMS;
    if (dest->lost || under->lost || over->lost) return DDERR_SURFACELOST;
    const QRect area = ToQRect(DevicePixels(dest->ratio, rect)) & dest->image.rect();
    if (area.isEmpty()) return DD_OK;
    if (dest->image.depth() != 32) {
        BlendByPainter(dest->image, under->image, over->image, area, weight);
    } else {
        const size_t offset = static_cast<size_t>(area.left()) * 4;
        const size_t bytes = static_cast<size_t>(area.width()) * 4;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            BlendRow(dest->image.scanLine(y) + offset, under->image.constScanLine(y) + offset,
                     over->image.constScanLine(y) + offset, bytes, static_cast<uint16_t>(weight));
        }
    }
    Changed(dest, area);
    return DD_OK;
}

}  // namespace platform::display
