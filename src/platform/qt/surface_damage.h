// What changed on a surface and when, so that a copy repeated every frame (the wipe's copy of
// its work surface, the present) carries only the pixels that changed since it last ran.
#pragma once

#include <QRect>
#include <QRegion>
#include <cstdint>
#include <deque>
#include <optional>

namespace platform::display {

class DamageLog {
public:
    // A stamp of the surface's content now: a later Since(stamp) tells what changed after it.
    uint64_t Now() const { return now_; }
    // The rectangle (device pixels) has changed.
    void Add(const QRect& rect);
    // Every pixel has changed (a fill of the whole surface, a restore).
    void AddAll(const QRect& whole);
    // What changed after the stamp; nullopt when the log no longer reaches back that far.
    std::optional<QRegion> Since(uint64_t stamp) const;

private:
    struct Entry {
        uint64_t stamp;
        QRect rect;
    };
    // A frame changes a surface a few times (the column, the caption's two lines, the counter);
    // older changes are summed up as "unknown" rather than kept without end.
    static constexpr size_t kMaxEntries = 64;
    uint64_t now_ = 0;
    uint64_t forgottenUpTo_ = 0;  // changes at or before this stamp are no longer listed
    std::deque<Entry> entries_;
};

}  // namespace platform::display
