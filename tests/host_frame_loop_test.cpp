#include <gtest/gtest.h>

#include <vector>

#include "core/vinfo.h"
#include "host/frame_loop.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace {

using platform::clock::ManualClock;

std::vector<uint32_t> g_handled;

intptr_t RecordingProc(platform::Window*, uint32_t message, uintptr_t, intptr_t) {
    g_handled.push_back(message);
    return 0;
}

class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override {
        InitVInfo();
        platform::messages::Clear();
        platform::clock::InstallManualClock(&clock);
        g_handled.clear();
    }
    void TearDown() override {
        platform::clock::InstallManualClock(nullptr);
        platform::messages::Clear();
    }
    ManualClock clock;
};

TEST_F(FrameLoop, StepOfFiveMsAtPeriod33SleepsOnEverySecondFrame) {
    GetVInfo()->nFramePeriod = 33;
    std::vector<int> sleptBefore;  // for each frame: did the frame before it sleep?
    size_t seenSleeps = 0;
    int frames = 0;
    FrameCalls calls{
        [] { return true; },
        [&] {
            sleptBefore.push_back(clock.sleeps.size() > seenSleeps ? 1 : 0);
            seenSleeps = clock.sleeps.size();
            clock.Advance(5);
            if (++frames == 8) platform::messages::PostQuit(0);
        },
        [] {},
    };
    RunFrameLoop(calls);
    // Frames 1, 3, 5, 7 measure 5 ms and sleep 28; frames 2, 4, 6 measure the 33 ms that
    // include the sleep and do not sleep.
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{28, 28, 28, 28}));
    EXPECT_EQ(sleptBefore, (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1}));
}

TEST_F(FrameLoop, PeriodIsReadOnceAtTheStart) {
    GetVInfo()->nFramePeriod = 50;
    int frames = 0;
    FrameCalls calls{[] { return true; },
                     [&] {
                         GetVInfo()->nFramePeriod = 16;
                         if (++frames == 2) platform::messages::PostQuit(0);
                     },
                     [] {}};
    RunFrameLoop(calls);
    ASSERT_FALSE(clock.sleeps.empty());
    EXPECT_EQ(clock.sleeps.front(), 50u);
}

TEST_F(FrameLoop, MessagesComeFirstOnePerTurnAndQuitEndsTheLoop) {
    platform::Window* window = platform::window::CreateMessageWindow(RecordingProc);
    platform::messages::Post(window, platform::WM_KEYDOWN, 65, 0);
    platform::messages::Post(window, platform::WM_MOUSEMOVE, 0, 0);
    std::vector<size_t> handledAtStep;
    FrameCalls calls{[] { return true; },
                     [&] {
                         handledAtStep.push_back(g_handled.size());
                         if (handledAtStep.size() == 1) {
                             platform::messages::Post(window, platform::WM_CLOSE, 0, 0);
                             platform::messages::PostQuit(0);
                             platform::messages::Post(window, platform::WM_KEYDOWN, 66, 0);
                         }
                     },
                     [] {}};
    RunFrameLoop(calls);
    EXPECT_EQ(handledAtStep, (std::vector<size_t>{2}));
    // WM_CLOSE came before WM_QUIT and was handled; the key after WM_QUIT never was.
    EXPECT_EQ(g_handled, (std::vector<uint32_t>{platform::WM_KEYDOWN, platform::WM_MOUSEMOVE,
                                                platform::WM_CLOSE}));
    platform::window::Destroy(window);
}

TEST_F(FrameLoop, SpinsWithoutStepOrSleepWhileTheDisplayIsGone) {
    int checks = 0;
    int steps = 0;
    FrameCalls calls{[&] {
                         if (++checks == 100) platform::messages::PostQuit(0);
                         return false;
                     },
                     [&] { ++steps; }, [&] { ++steps; }};
    RunFrameLoop(calls);
    EXPECT_EQ(steps, 0);
    EXPECT_TRUE(clock.sleeps.empty());
}

}  // namespace
