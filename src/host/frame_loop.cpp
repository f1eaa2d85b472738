#include "host/frame_loop.h"

#include <cstdio>
#include <cstdlib>

#include "core/dd_objects.h"
#include "core/services.h"
#include "display/slideshow.h"
#include "platform/clock.h"
#include "platform/messages.h"

uint32_t dwLastFrameTime = 0;

FrameCalls ShowFrameCalls(HWND hWnd) {
    return FrameCalls{
        [] { return DDObject != nullptr && DDPrimary != nullptr && DDBack != nullptr; },
        [hWnd] { ScreenSaverStep(hWnd); },
        [hWnd] { PresentBackSurface(hWnd); },
        [] {
            uint32_t dwQuiet = ScreenSaverQuietTime();
            return dwQuiet == STEP_QUIET_FOREVER ? platform::messages::kWaitForever : dwQuiet;
        },
    };
}

void RunFrameLoop(const FrameCalls& calls) {
    using platform::clock::Tick;
    const int nPeriod = GetVInfo()->nFramePeriod;
    // VX_FRAME_LOG set: one line per drawing turn on standard error, for the benchmarks.
    const bool bFrameLog = std::getenv("VX_FRAME_LOG") != nullptr;
    uint32_t dwStart = Tick();
    for (;;) {
        platform::Message msg;
        if (platform::messages::Peek(msg)) {
            if (msg.message == platform::WM_QUIT) break;
            platform::messages::Dispatch(msg);
            continue;
        }
        if (!calls.displayReady()) {
            DebugTrace("%s[%d] KorvoDXSDK 終了確認待ち => DD(%d)/WND(%d)", "korvoDXSDK", __LINE__,
                       DDObject != nullptr, GetVInfo()->hWnd != nullptr);
            continue;
        }
        // Turns that would only find the hold still running are left out: the loop wakes for
        // the next message or at the hold's end, and a wait counts into the next frame's time
        // as a sleep does.
        uint32_t dwQuiet = calls.quietTime ? calls.quietTime() : 0;
        if (dwQuiet > 0) {
            platform::messages::Wait(dwQuiet);
            continue;
        }
        if (bFrameLog) std::fprintf(stderr, "VX_FRAME %u\n", Tick());
        calls.step();
        calls.present();
        // The start mark is taken before the sleep, so the sleep counts into the next frame
        // and frames alternate between about one period and about one step long.
        dwLastFrameTime = Tick() - dwStart;
        dwStart = Tick();
        int nRest = nPeriod - static_cast<int>(dwLastFrameTime);
        if (nRest > 0) platform::clock::Sleep(static_cast<uint32_t>(nRest));
    }
}
