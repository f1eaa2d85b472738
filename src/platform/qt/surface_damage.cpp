/*
 * Keeps a list of changed rectangles, at most 64 of them, each with its own stamp. Since sums the
 * entries newer than a stamp, and gives nullopt once an entry newer than that stamp has been
 * dropped.
 */
#include "platform/qt/surface_damage.h"

namespace platform::display {

void DamageLog::Add(const QRect& rect) {
    if (rect.isEmpty()) return;
    entries_.push_back(Entry{++now_, rect});
    // For example, after 65 adds the first entry is dropped: Since(0) gives nullopt, and Since(1)
    // sums the entries stamped 2 to 65.
    if (entries_.size() > kMaxEntries) {
        forgottenUpTo_ = entries_.front().stamp;
        entries_.pop_front();
    }
}

void DamageLog::AddAll(const QRect& whole) {
    // Nothing before a change of every pixel matters any more.
    entries_.clear();
    forgottenUpTo_ = now_;
    Add(whole);
}

std::optional<QRegion> DamageLog::Since(uint64_t stamp) const {
    if (stamp < forgottenUpTo_) return std::nullopt;
    QRegion changed;
    for (auto it = entries_.rbegin(); it != entries_.rend() && it->stamp > stamp; ++it)
        changed += it->rect;
    return changed;
}

}  // namespace platform::display
