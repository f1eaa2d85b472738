#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "core/vinfo.h"
#include "host/frame_loop.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "platform/window.h"
#include "support/test_support.h"

namespace {

using platform::clock::ManualClock;

std::vector<uint32_t> g_handled;

// The step always has work: the loop turns every period (a wipe, the idle screen).
const auto kNeverQuiet = [] { return uint32_t{0}; };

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
        kNeverQuiet,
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
                     [] {}, kNeverQuiet};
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
                     [] {}, kNeverQuiet};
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
                     [&] { ++steps; }, [&] { ++steps; },
                     [&] {
                         ++steps;
                         return uint32_t{0};
                     }};
    RunFrameLoop(calls);
    EXPECT_EQ(steps, 0);
    EXPECT_TRUE(clock.sleeps.empty());
}

// A show that holds each picture `hold` ms from the end of its change turn, which costs `cost`
// ms, the way the slideshow step does: it tells the loop how long it would only look at the
// clock, and counts the turns that found the hold still running.
struct HeldShow {
    HeldShow(ManualClock& manual, uint32_t holdMs, uint32_t costMs, int changesToRun)
        : clock(manual), hold(holdMs), cost(costMs), changesUntilQuit(changesToRun) {}
    ManualClock& clock;
    uint32_t hold;
    uint32_t cost;
    int changesUntilQuit;
    bool holding = false;
    uint32_t shownAt = 0;
    int changes = 0;
    int turnsInHold = 0;
    std::vector<uint32_t> heldFor;  // each hold: from the picture's completion to its end turn

    void Step() {
        if (holding) {
            uint32_t elapsed = clock.now - shownAt;
            if (elapsed < hold) {
                ++turnsInHold;
                return;
            }
            holding = false;
            heldFor.push_back(elapsed);
            return;
        }
        clock.Advance(cost);
        shownAt = clock.now;
        holding = true;
        if (++changes == changesUntilQuit) platform::messages::PostQuit(0);
    }
    uint32_t Quiet() const {
        uint32_t elapsed = clock.now - shownAt;
        return holding && elapsed < hold ? hold - elapsed : 0;
    }
    FrameCalls Calls(bool bWaits) {
        FrameCalls calls{[] { return true; }, [this] { Step(); }, [] {}, kNeverQuiet};
        if (bWaits) calls.quietTime = [this] { return Quiet(); };
        return calls;
    }
};

TEST_F(FrameLoop, HoldIsOneWaitEndingOnItsLastTick) {
    struct Case {
        const char* name;
        int period;
        uint32_t hold;
        uint32_t cost;
    };
    const Case cases[] = {
        {"2 s at 30 ms", 30, 2000, 0}, {"2 s at 33 ms, 5 ms changes", 33, 2000, 5},
        {"5 s at 16 ms", 16, 5000, 3}, {"1 s at 50 ms", 50, 1000, 0},
        {"no hold", 33, 0, 5},         {"shorter than the pacing sleep", 40, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetVInfo()->nFramePeriod = c.period;
        // The loop as it was, turning every period through the hold, then waiting.
        ManualClock turning;
        platform::clock::InstallManualClock(&turning);
        HeldShow before{turning, c.hold, c.cost, 4};
        RunFrameLoop(before.Calls(false));
        ManualClock waiting;
        platform::clock::InstallManualClock(&waiting);
        HeldShow now{waiting, c.hold, c.cost, 4};
        RunFrameLoop(now.Calls(true));

        // Where turns fell inside the hold, the end turn now comes on the hold's last tick, at
        // most a period before the turn that used to find it over; where none fell inside it,
        // nothing changes.
        const uint32_t firstTurn = static_cast<uint32_t>(c.period) - c.cost;
        const bool bLeftOut = before.turnsInHold > 0;
        EXPECT_EQ(bLeftOut, c.hold > firstTurn);
        EXPECT_EQ(now.heldFor, bLeftOut ? std::vector<uint32_t>(3, c.hold) : before.heldFor);
        ASSERT_EQ(before.heldFor.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_GE(before.heldFor[i], now.heldFor[i]);
            EXPECT_LT(before.heldFor[i], now.heldFor[i] + static_cast<uint32_t>(c.period));
        }
        EXPECT_EQ(now.turnsInHold, 0) << "only the end turn steps during a hold";
        EXPECT_EQ(before.turnsInHold > 0, c.hold > firstTurn) << "the turns left out";
    }
}

TEST_F(FrameLoop, MessageDuringAHoldIsHandledAtOnceAndTheHoldKeepsItsEnd) {
    GetVInfo()->nFramePeriod = 33;
    platform::Window* window = platform::window::CreateMessageWindow(RecordingProc);
    HeldShow show{clock, 5000, 0, 2};
    std::vector<uint32_t> handledAt;
    // The first wait is 1200 ms old when a mouse move comes, as the window system makes it.
    clock.onWait = [&](ManualClock& c) {
        if (c.waits.size() != 1) return;
        c.Advance(1200);
        platform::messages::Post(window, platform::WM_MOUSEMOVE, 0, 0);
    };
    FrameCalls calls = show.Calls(true);
    calls.present = [&] { handledAt.push_back(static_cast<uint32_t>(g_handled.size())); };
    RunFrameLoop(calls);
    EXPECT_EQ(g_handled, (std::vector<uint32_t>{platform::WM_MOUSEMOVE}));
    // Handled between the change and the end turn, without a step of its own; the hold still
    // ends 5000 ms after the picture was complete.
    EXPECT_EQ(handledAt, (std::vector<uint32_t>{0, 1, 1}));
    EXPECT_EQ(show.turnsInHold, 0);
    EXPECT_EQ(show.heldFor, (std::vector<uint32_t>{5000}));
    // After the change's 33 ms sleep: the wait, broken off at 1200 ms, then the rest.
    EXPECT_EQ(clock.waits, (std::vector<uint32_t>{4967, 3767}));
    platform::window::Destroy(window);
}

TEST_F(FrameLoop, WithNothingEverToDrawOnlyMessagesEndTheWait) {
    platform::Window* window = platform::window::CreateMessageWindow(RecordingProc);
    int steps = 0;
    clock.onWait = [&](ManualClock& c) {
        c.Advance(60000);
        if (c.waits.size() == 1) platform::messages::Post(window, platform::WM_KEYDOWN, 65, 0);
        if (c.waits.size() == 2) platform::messages::PostQuit(0);
    };
    FrameCalls calls{[] { return true; },
                     [&] {
                         if (++steps == 3) platform::messages::PostQuit(0);
                     },
                     [] {}, [&] { return steps > 0 ? platform::messages::kWaitForever : 0; }};
    RunFrameLoop(calls);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(clock.waits, (std::vector<uint32_t>{platform::messages::kWaitForever,
                                                  platform::messages::kWaitForever}));
    EXPECT_EQ(g_handled, (std::vector<uint32_t>{platform::WM_KEYDOWN}));
    platform::window::Destroy(window);
}

std::atomic<int> g_keysHandled{0};

intptr_t QuitOnKeyProc(platform::Window*, uint32_t message, uintptr_t, intptr_t) {
    if (message == platform::WM_KEYDOWN) {
        ++g_keysHandled;
        platform::messages::PostQuit(0);
    }
    return 0;
}

// Runs a show that holds its first picture for `quiet` ms of the real clock, while another
// thread posts a key once the loop is about to wait; true when the key ended the loop before
// the hold did. A wait nothing wakes ends the process, so such a fault cannot hang the tests.
bool KeyFromAnotherThreadEndsTheHold(platform::Window* window, uint32_t quiet) {
    platform::clock::InstallManualClock(nullptr);
    std::atomic<bool> waiting{false};
    int steps = 0;
    FrameCalls calls{[] { return true; }, [&] { ++steps; }, [] {},
                     [&] {
                         if (steps == 0) return uint32_t{0};
                         waiting = true;
                         return quiet;
                     }};
    std::thread other([&] {
        vxtest::WaitUntil([&] { return waiting.load(); });
        platform::messages::Post(window, platform::WM_KEYDOWN, 65, 0);
        if (!vxtest::WaitUntil([] { return g_keysHandled.load() > 0; }, std::chrono::seconds(30))) {
            std::fprintf(stderr, "the frame loop's wait was never woken\n");
            std::_Exit(1);
        }
    });
    uint32_t start = platform::clock::Tick();
    RunFrameLoop(calls);
    uint32_t took = platform::clock::Tick() - start;
    other.join();
    return steps == 1 && took < quiet && g_keysHandled.load() == 1;
}

TEST_F(FrameLoop, PostFromAnotherThreadWakesTheWait) {
    struct Case {
        const char* name;
        bool windowSystem;  // Qt's event loop waits, instead of the queue alone
        uint32_t quiet;
    };
    const Case cases[] = {
        {"hold, queue alone", false, 20000},
        {"nothing to draw, queue alone", false, platform::messages::kWaitForever},
        {"hold, window system", true, 20000},
        {"nothing to draw, window system", true, platform::messages::kWaitForever},
    };
    platform::Window* window = platform::window::CreateMessageWindow(QuitOnKeyProc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.windowSystem) {
            ASSERT_TRUE(platform::system::OpenWindowSystem());
        }
        g_keysHandled = 0;
        EXPECT_TRUE(KeyFromAnotherThreadEndsTheHold(window, c.quiet));
    }
    platform::window::Destroy(window);
}

}  // namespace
