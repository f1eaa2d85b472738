#include <gtest/gtest.h>

#include <vector>

#include "host/vinfo.h"
#include "host/windows.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace {

using namespace platform;

// The full-screen window's procedure on a window without a native side: what it posts is read
// back from the queue without dispatching it.
class FullWindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        InitVInfo();
        messages::Clear();
        ResetMouseReference();
        hWnd = window::CreateMessageWindow(ScreenSaverFullWindowProc);
    }
    void TearDown() override {
        window::Destroy(hWnd);
        messages::Clear();
        InitVInfo();
    }
    // The messages now queued, removed from the queue.
    std::vector<uint32_t> Queued() {
        std::vector<uint32_t> queued;
        Message msg;
        while (messages::Peek(msg)) queued.push_back(msg.message);
        return queued;
    }
    void MoveTo(int x, int y) {
        window::SetCursorPos(x, y);
        messages::Send(hWnd, WM_MOUSEMOVE, 0, 0);
    }
    HWND hWnd = nullptr;
};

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

TEST_F(FullWindowInput, CreepingMouseKeepsItsReferenceUntilTheTotalExceeds30) {
    MoveTo(100, 100);
    int closedAt = 0;
    for (int step = 1; step <= 10 && closedAt == 0; ++step) {
        MoveTo(100 + 5 * step, 100);
        if (!Queued().empty()) closedAt = step;
    }
    EXPECT_EQ(closedAt, 7);  // 35 pixels from the first point
}

TEST_F(FullWindowInput, AnyKeyOrButtonCloses) {
    const uint32_t closers[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    for (uint32_t message : closers) {
        messages::Send(hWnd, message, 0, 0);
        EXPECT_EQ(Queued(), std::vector<uint32_t>{WM_CLOSE}) << message;
    }
    messages::Send(hWnd, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(Queued(), std::vector<uint32_t>{WM_CLOSE});
    messages::Send(hWnd, WM_KEYDOWN, 27, 0);
    EXPECT_EQ(Queued(), (std::vector<uint32_t>{WM_CLOSE, WM_CLOSE}));
}

TEST_F(FullWindowInput, SystemCommandsThatWouldLeaveTheShowAreRefused) {
    EXPECT_EQ(messages::Send(hWnd, WM_SYSCOMMAND, 0xF040, 0), 0);
    EXPECT_EQ(messages::Send(hWnd, WM_SYSCOMMAND, 0xF140, 0), 0);
    EXPECT_TRUE(window::IsWindow(hWnd));
}

TEST_F(FullWindowInput, LosingActivationClosesAtOnceAndEndsTheRun) {
    messages::Send(hWnd, WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(window::IsWindow(hWnd));
    messages::Send(hWnd, WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(window::IsWindow(hWnd));
    EXPECT_EQ(GetVInfo()->bEndFlag, 1);
    EXPECT_EQ(Queued(), std::vector<uint32_t>{WM_QUIT});
}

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
    messages::Send(hWnd, WM_KEYDOWN, 27, 0);
    ASSERT_TRUE(messages::Peek(msg));
    EXPECT_EQ(msg.message, WM_CLOSE);
    messages::Dispatch(msg);
    EXPECT_FALSE(window::IsWindow(hWnd));
    messages::Clear();
}

}  // namespace
