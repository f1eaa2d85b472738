/*
 * Drives the window procedures through the platform message layer with no native window.
 * messages::Send calls a procedure directly, and whatever it posts is drained with messages::Peek
 * without being dispatched. The input tests check what closes the full-screen and preview windows,
 * which system commands pass on, and what losing activation does. The music tests install an MCI
 * recorder and a manual clock before any music plays, so the commands and sleeps they trigger can
 * be compared. The shared VINFO and message queue are reset in SetUp and TearDown so that no test
 * sees another's state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/file_list.h"
#include "core/vinfo.h"
#include "host/windows.h"
#include "music/music.h"
#include "platform/clock.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace {

using namespace platform;

// The full-screen window's procedure on a window without a native side: what it posts is read
// back from the queue without dispatching it.
class FullWindowInput : public ::testing::Test {
protected:
    // The queue is cleared so earlier posts cannot show up here. The mouse reference is reset so
    // the first move in a test only sets it.
    void SetUp() override {
        InitVInfo();
        messages::Clear();
        ResetMouseReference();
        hWnd = window::CreateMessageWindow(ScreenSaverFullWindowProc);
    }
    // Destroys the window before clearing the queue, so anything posted while it is destroyed is
    // thrown away too.
    void TearDown() override {
        window::Destroy(hWnd);
        messages::Clear();
        InitVInfo();
    }
    // The messages now queued, removed from the queue.
    std::vector<uint32_t> Queued() {
        // Drains the queue; a second call right after returns empty.
        std::vector<uint32_t> queued;
        Message msg;
        while (messages::Peek(msg)) queued.push_back(msg.message);
        return queued;
    }
    // The message carries zero parameters, so the procedure sees the move only through the cursor
    // position set first.
    void MoveTo(int x, int y) {
        window::SetCursorPos(x, y);
        messages::Send(hWnd, WM_MOUSEMOVE, 0, 0);
    }
    HWND hWnd = nullptr;
};

// A move closes when |dx| + |dy| exceeds 30. (20, 10) sums to 30 and stays open; (20, 11) sums to
// 31, and so does (15, -16), and both close. (0, -30) stays open, while (-31, 0) closes.
TEST_F(FullWindowInput, FirstMoveOnlySetsTheReferenceThenMoreThan30PixelsClose) {
    struct Case {
        int dx;
        int dy;
        bool closes;
    } cases[] = {{20, 10, false}, {20, 11, true}, {-31, 0, true}, {0, -30, false}, {15, -16, true}};
    for (const Case& c : cases) {
        ResetMouseReference();
        MoveTo(500, 400);  // the first move: reference only, whatever the jump from (0, 0)
        EXPECT_TRUE(Queued().empty());
        MoveTo(500 + c.dx, 400 + c.dy);
        std::vector<uint32_t> expected;
        if (c.closes) expected.push_back(WM_CLOSE);
        EXPECT_EQ(Queued(), expected) << c.dx << "," << c.dy;
    }
}

// The reference stays at the first point instead of following each move. Steps of 5 reach 30 at
// step 6, which stays open, and 35 at step 7, which closes.
TEST_F(FullWindowInput, CreepingMouseKeepsItsReferenceUntilTheTotalExceeds30) {
    MoveTo(100, 100);
    int closedAt = 0;
    // Stops at the first close, so later steps cannot overwrite closedAt.
    for (int step = 1; step <= 10 && closedAt == 0; ++step) {
        MoveTo(100 + 5 * step, 100);
        if (!Queued().empty()) closedAt = step;
    }
    EXPECT_EQ(closedAt, 7);  // 35 pixels from the first point
}

// Each button and the 'A' key queue one WM_CLOSE. Escape queues two.
TEST_F(FullWindowInput, AnyKeyOrButtonCloses) {
    const uint32_t closers[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    for (uint32_t message : closers) {
        messages::Send(hWnd, message, 0, 0);
        EXPECT_EQ(Queued(), std::vector<uint32_t>{WM_CLOSE}) << message;
    }
    messages::Send(hWnd, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(Queued(), std::vector<uint32_t>{WM_CLOSE});
    messages::Send(hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(Queued(), (std::vector<uint32_t>{WM_CLOSE, WM_CLOSE}));
}

// A refused command never reaches the window system's default handling; any other does.
TEST_F(FullWindowInput, SystemCommandsThatWouldLeaveTheShowAreRefused) {
    // Sees only messages that reach default handling, keeping the wParam of each WM_SYSCOMMAND.
    std::vector<uintptr_t> passedOn;
    window::SetDefWindowProcObserver([&](const Message& msg) {
        if (msg.message == WM_SYSCOMMAND) passedOn.push_back(msg.wParam);
    });
    constexpr uintptr_t kSysCommandMinimize = 0xF020;
    const uintptr_t commands[] = {SC_NEXTWINDOW, SC_PREVWINDOW, SC_SCREENSAVE, kSysCommandMinimize};
    for (uintptr_t command : commands)
        EXPECT_EQ(messages::Send(hWnd, WM_SYSCOMMAND, command, 0), 0) << command;
    // Removed before the checks, since the lambda holds a reference to passedOn, which dies at the
    // end of the test.
    window::SetDefWindowProcObserver(nullptr);
    EXPECT_EQ(passedOn, std::vector<uintptr_t>{kSysCommandMinimize});
    EXPECT_TRUE(window::IsWindow(hWnd));
}

// Gaining activation (1) changes nothing. Losing it (0) destroys the window, sets bEndFlag and
// queues only WM_QUIT, with no WM_CLOSE.
TEST_F(FullWindowInput, LosingActivationClosesAtOnceAndEndsTheRun) {
    messages::Send(hWnd, WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(window::IsWindow(hWnd));
    messages::Send(hWnd, WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(window::IsWindow(hWnd));
    EXPECT_EQ(GetVInfo()->bEndFlag, 1);
    EXPECT_EQ(Queued(), std::vector<uint32_t>{WM_QUIT});
}

// Mouse moves, clicks and ordinary keys post nothing here. Escape queues WM_CLOSE, and dispatching
// it destroys the window. The queue is cleared at the end by hand, as this test has no fixture.
TEST(PreviewWindowInput, OnlyEscapeClosesAndHelpIsAnsweredHere) {
    InitVInfo();
    messages::Clear();
    HWND hWnd = window::CreateMessageWindow(ScreenSaverPreviewWindowProc);
    const uint32_t ignored[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_RBUTTONDOWN};
    for (uint32_t message : ignored) messages::Send(hWnd, message, 0, 0);
    messages::Send(hWnd, WM_KEYDOWN, 'A', 0);
    Message msg;
    EXPECT_FALSE(messages::Peek(msg));
    // No foreign parent here: the message is still answered, not passed on.
    EXPECT_EQ(messages::Send(hWnd, WM_HELP, 0, 0), 1);
    EXPECT_EQ(messages::Send(hWnd, WM_CONTEXTMENU, 0, 0), 1);
    messages::Send(hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(messages::Peek(msg));
    EXPECT_EQ(msg.message, WM_CLOSE);
    messages::Dispatch(msg);
    EXPECT_FALSE(window::IsWindow(hWnd));
    messages::Clear();
}

// The window procedures hand music notices on, and the end of a run closes playing music.
class WindowMusic : public ::testing::Test {
protected:
    // The recorder and the clock go in before anything plays, so every command and sleep is
    // captured. The VINFO gets this window and two pieces; the list buffer is sized to nSoundCount
    // before it is filled.
    void SetUp() override {
        InitVInfo();
        messages::Clear();
        mci::InstallRecorder(&rec);
        clock::InstallManualClock(&manual);
        hWnd = window::CreateMessageWindow(ScreenSaverFullWindowProc);
        VINFO* v = GetVInfo();
        v->hWnd = hWnd;
        v->nSoundMedia = 1;
        v->nSoundCount = 2;
        CreateFileNameBuffer(v->lpSoundList, v->nSoundCount);
        v->lpSoundList[0] = strdup("/music/a.wav");
        v->lpSoundList[1] = strdup("/music/b.wav");
    }
    // The window goes first, while the recorder and clock are still installed, since the
    // procedure's end-of-run handling talks to both.
    void TearDown() override {
        window::Destroy(hWnd);
        clock::InstallManualClock(nullptr);
        mci::InstallRecorder(nullptr);
        messages::Clear();
        ReleaseVInfo();
        InitVInfo();
    }
    // Keeps each MCI command string in order.
    mci::Recorder rec;
    // Keeps each requested sleep instead of waiting.
    clock::ManualClock manual;
    HWND hWnd = nullptr;
};

// Notice 1 sends a play command and moves nSoundPos from 0 to 1. Notices 2, 4 and 8 send nothing
// and leave the position at 1.
TEST_F(WindowMusic, OnlyASuccessfulNoticeStartsTheNextPiece) {
    PlayMCISoundFile();
    ASSERT_EQ(GetVInfo()->nPlaySoundFlag, 1);
    // Counted after the first play, so only the notice's own commands are measured.
    size_t before = rec.commands.size();
    messages::Send(hWnd, MM_MCINOTIFY, 1, 0);
    ASSERT_GT(rec.commands.size(), before);
    EXPECT_NE(rec.commands.back().find("play"), std::string::npos);
    EXPECT_EQ(GetVInfo()->nSoundPos, 1);

    const uintptr_t others[] = {2, 4, 8};
    for (uintptr_t notice : others) {
        size_t count = rec.commands.size();
        messages::Send(hWnd, MM_MCINOTIFY, notice, 0);
        EXPECT_EQ(rec.commands.size(), count) << "notice " << notice;
    }
    EXPECT_EQ(GetVInfo()->nSoundPos, 1);
}

// Without music playing, the end of the run neither sleeps nor sends a command.
TEST_F(WindowMusic, EndOfTheRunWithoutMusicSendsNoCommand) {
    messages::Send(hWnd, WM_DESTROY, 0, 0);
    EXPECT_TRUE(rec.commands.empty());
    EXPECT_TRUE(manual.sleeps.empty());
}

TEST_F(WindowMusic, EndOfTheRunWaitsThenClosesPlayingMusic) {
    PlayMCISoundFile();
    ASSERT_EQ(GetVInfo()->nPlaySoundFlag, 1);
    // Drops the play commands so that only those sent on WM_DESTROY remain.
    rec.commands.clear();
    messages::Send(hWnd, WM_DESTROY, 0, 0);
    // Exactly one sleep of 400 comes first, then a stop command and "close all", in that order.
    EXPECT_EQ(manual.sleeps, std::vector<uint32_t>{400});
    EXPECT_EQ(rec.commands, (std::vector<std::string>{"stop dozuvadaduze", "close all"}));
}

}  // namespace
