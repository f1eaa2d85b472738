#include "app/start_log.h"

#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"

void StartMark(const char* lpszPhase) {
    static const bool bLog = std::getenv("VX_START_LOG") != nullptr;
    if (bLog) std::fprintf(stderr, "VX_START %s %u\n", lpszPhase, platform::clock::Tick());
}
