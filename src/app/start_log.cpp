/*
 * Prints start-up phase marks with the clock tick when VX_START_LOG is set. The variable is read
 * once, on the first call.
 */
#include "app/start_log.h"

#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"

bool StartLogOn() {
    static const bool bLog = std::getenv("VX_START_LOG") != nullptr;
    return bLog;
}

void StartMark(const char* lpszPhase) {
    if (StartLogOn()) std::fprintf(stderr, "VX_START %s %u\n", lpszPhase, platform::clock::Tick());
}
