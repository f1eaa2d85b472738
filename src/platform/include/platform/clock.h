// Millisecond clock of the show: a wrapping 32-bit tick and a sleep, with a manual clock that
// tests install to make time-dependent behaviour exact.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace platform::clock {

// Milliseconds since an arbitrary start; wraps at 2^32, so compare ticks by unsigned difference.
uint32_t Tick();

// Pauses the calling thread for the given milliseconds (on the manual clock: advances it).
void Sleep(uint32_t milliseconds);

// A clock that moves only when told. While installed, Tick() reads `now` (after calling
// `onTick`, which a test may use to let time pass during a long operation) and Sleep()
// records the request and advances `now` by it. A wait for messages (messages::Wait) records
// its longest time in `waits` and calls `onWait`, where a test may let part of that time pass
// and post a message, as if it came meanwhile; without a message the wait ends with `now` at
// its end.
struct ManualClock {
    uint32_t now = 0;
    std::vector<uint32_t> sleeps;
    std::vector<uint32_t> waits;
    std::function<void(ManualClock&)> onTick;
    std::function<void(ManualClock&)> onWait;
    void Advance(uint32_t milliseconds) { now += milliseconds; }
};

// Routes Tick() and Sleep() to the given manual clock; nullptr restores the real clock.
void InstallManualClock(ManualClock* manual);

// The manual clock installed, or nullptr while the real clock runs.
ManualClock* InstalledManualClock();

}  // namespace platform::clock
