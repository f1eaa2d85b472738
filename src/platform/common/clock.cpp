/*
 * Gives monotonic milliseconds and sleeps. Once a ManualClock is installed, both go to it instead,
 * so time moves only when code advances it.
 */
#include "platform/clock.h"

#include <time.h>

#include <atomic>
#include <cerrno>

namespace platform::clock {
namespace {
std::atomic<ManualClock*> g_manual{nullptr};
}

uint32_t Tick() {
    if (ManualClock* manual = g_manual.load()) {
        if (manual->onTick) manual->onTick(*manual);
        return manual->now;
    }
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Truncated to 32 bits, the count wraps after about 49.7 days.
    uint64_t ms =
        static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void Sleep(uint32_t milliseconds) {
    if (ManualClock* manual = g_manual.load()) {
        manual->sleeps.push_back(milliseconds);
        manual->Advance(milliseconds);
        return;
    }
    timespec req{static_cast<time_t>(milliseconds / 1000),
                 static_cast<long>(milliseconds % 1000) * 1000000L};
    // nanosleep writes the time left into req, so an interrupted sleep resumes for the remainder
    // only.
    while (nanosleep(&req, &req) == -1 && errno == EINTR) {
    }
}

void InstallManualClock(ManualClock* manual) {
    g_manual.store(manual);
}

ManualClock* InstalledManualClock() {
    return g_manual.load();
}

}  // namespace platform::clock
