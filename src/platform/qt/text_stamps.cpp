#include "platform/qt/text_stamps.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <vector>

namespace platform::gdi {
namespace {

struct TextStamp {
    StampKey key;
    QRect rect;       // device pixels from the text's origin
    QImage coverage;  // Format_Alpha8, rect's size
};

// Beyond the bytes, a bound on the count keeps the search short when texts are small.
constexpr size_t kMostStamps = 32;

struct Stamps {
    std::vector<TextStamp> kept;  // the most recently used first
    int64_t keptBytes = 0;
    int made = 0;
    int64_t largestMadePixels = 0;
};

Stamps& TheStamps() {
    thread_local Stamps stamps;
    return stamps;
}

// The bytes of a mask of the size: its rows are aligned to four bytes.
int64_t MaskBytes(const QSize& size) {
    return ((static_cast<int64_t>(size.width()) + 3) / 4 * 4) * size.height();
}

// Room for `bytes` more within the budget: the least recently used go first.
void MakeRoom(Stamps& stamps, int64_t bytes, int64_t budget) {
    while (!stamps.kept.empty() &&
           (stamps.keptBytes + bytes > budget || stamps.kept.size() >= kMostStamps)) {
        stamps.keptBytes -= stamps.kept.back().coverage.sizeInBytes();
        stamps.kept.pop_back();
    }
}

// A stamp of exactly `rect`, now the most recently used; nullptr when memory runs out.
const TextStamp* MakeStamp(Stamps& stamps, const StampKey& key, const QRect& rect, int64_t budget,
                           const std::function<void(QPainter&)>& draw) {
    // The old stamps go before the new one is made, so the two are never held together.
    MakeRoom(stamps, MaskBytes(rect.size()), budget);
    TextStamp stamp{key, rect, QImage(rect.size(), QImage::Format_Alpha8)};
    if (stamp.coverage.isNull()) return nullptr;
    stamp.coverage.fill(0);
    {
        QPainter painter(&stamp.coverage);
        painter.translate(-rect.topLeft());
        painter.setTransform(DeviceTransform(key), true);
        draw(painter);
    }
    stamps.keptBytes += stamp.coverage.sizeInBytes();
    stamps.made += 1;
    stamps.largestMadePixels =
        std::max(stamps.largestMadePixels, static_cast<int64_t>(rect.width()) * rect.height());
    stamps.kept.insert(stamps.kept.begin(), std::move(stamp));
    return &stamps.kept.front();
}

}  // namespace

QTransform DeviceTransform(const StampKey& key) {
    const qreal scale = static_cast<qreal>(key.ratio.num) / key.ratio.den;
    return QTransform::fromScale(scale, scale).rotate(-(key.escapement / 10.0));
}

void LayStamps(const StampKey& key, const QRect& needed, int64_t budget,
               const std::function<void(QPainter&)>& draw, const LayPiece& lay) {
    Stamps& stamps = TheStamps();
    // The kept stamps of a text never overlap, so each pixel comes from one of them.
    QRegion missing(needed);
    for (auto it = stamps.kept.begin(); it != stamps.kept.end() && !missing.isEmpty(); ++it) {
        if (it->key != key || !missing.intersects(it->rect)) continue;
        std::rotate(stamps.kept.begin(), it, it + 1);
        const TextStamp& stamp = stamps.kept.front();
        for (const QRect& piece : missing& stamp.rect)
            lay(stamp.coverage, piece.translated(-stamp.rect.topLeft()), piece.topLeft());
        missing -= stamp.rect;
    }
    const std::vector<QRect> lacking(missing.begin(), missing.end());
    for (const QRect& rect : lacking) {
        const TextStamp* stamp = MakeStamp(stamps, key, rect, budget, draw);
        if (stamp == nullptr) return;
        lay(stamp->coverage, QRect(QPoint(0, 0), rect.size()), rect.topLeft());
    }
}

StampFigures CountStamps() {
    const Stamps& stamps = TheStamps();
    StampFigures figures;
    figures.keptBytes = stamps.keptBytes;
    for (const TextStamp& stamp : stamps.kept)
        figures.keptPixels += static_cast<int64_t>(stamp.rect.width()) * stamp.rect.height();
    figures.kept = static_cast<int>(stamps.kept.size());
    figures.made = stamps.made;
    figures.largestMadePixels = stamps.largestMadePixels;
    return figures;
}

void ForgetStamps() {
    TheStamps() = Stamps{};
}

}  // namespace platform::gdi
