/*
 * Checks that destroying a registered window frees its record and delivers WM_DESTROY to it.
 * Messages posted to it before or after, or dispatched to it directly, never reach its handler,
 * while another window's queued message still arrives.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <memory>
#include <vector>

#include "platform/messages.h"
#include "platform/qt/window_registry.h"
#include "platform/window.h"

namespace {

using namespace platform;

// Every message either window's handler receives, in order; cleared at the start of the test.
std::vector<uint32_t> g_received;

intptr_t Note(Window* /*window*/, uint32_t message, uintptr_t /*wParam*/, intptr_t /*lParam*/) {
    g_received.push_back(message);
    return 0;
}

// A record that tells when it is freed.
class WatchedWindow final : public Window {
public:
    explicit WatchedWindow(bool* freed) : Window(Note), freed_(freed) {}
    ~WatchedWindow() override { *freed_ = true; }
    void Show() override {}
    void Hide() override {}
    Rect ClientScreenRect() override { return {}; }
    void Present(const QImage& /*back*/, const QRegion& /*changed*/) override {}

private:
    bool* freed_;
};

TEST(WindowRecords, ADestroyedWindowIsFreedAndNoMessageReachesItAfterwards) {
    messages::Clear();
    g_received.clear();
    bool freed = false;
    // Register takes the record's ownership, so Destroy is what frees it.
    Window* doomed = window::Register(std::make_unique<WatchedWindow>(&freed));
    Window* other = window::CreateMessageWindow(Note);
    messages::Post(doomed, WM_KEYDOWN, 'A', 0);
    messages::Post(other, WM_KEYDOWN, 'B', 0);
    messages::Post(doomed, WM_CLOSE, 0, 0);

    window::Destroy(doomed);
    EXPECT_TRUE(freed);
    EXPECT_FALSE(window::IsWindow(doomed));
    // WM_DESTROY is handled during Destroy; the key and close messages queued for it are never
    // delivered.
    EXPECT_EQ(g_received, std::vector<uint32_t>{WM_DESTROY});
    window::Destroy(doomed);  // the second time does nothing
    EXPECT_EQ(g_received, std::vector<uint32_t>{WM_DESTROY});

    // Posted after the end, or held by a caller: dropped, never handed to the freed record.
    messages::Post(doomed, WM_SIZE, 0, 0);
    // Dispatch to the freed pointer returns 0 without calling the handler.
    EXPECT_EQ(messages::Dispatch(Message{doomed, WM_MOUSEMOVE, 0, 0}), 0);
    std::vector<Window*> addressees;
    Message msg;
    while (messages::Peek(msg)) {
        addressees.push_back(msg.window);
        messages::Dispatch(msg);
    }
    EXPECT_EQ(addressees, std::vector<Window*>{other});
    // The WM_KEYDOWN here is the one posted to other with 'B'.
    EXPECT_EQ(g_received, (std::vector<uint32_t>{WM_DESTROY, WM_KEYDOWN}));
    window::Destroy(other);
}

}  // namespace
