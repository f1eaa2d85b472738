// Input ends the full-screen show of the real program with status 1: a key, a mouse button, or
// a mouse move of more than 30 pixels (|dx| + |dy|) from the point of the first move, which only
// sets that point.
#include <QPoint>
#include <string>
#include <vector>

#include "e2e/show_fixture.h"

namespace vxe2e {
namespace {

// Where the first move goes (it only sets the reference point).
constexpr int kReferenceX = 300;
constexpr int kReferenceY = 300;
constexpr int kParkX = 600;
constexpr int kParkY = 500;

class ShowInputTest : public ShowTest {
protected:
    // Starts the show on one picture and waits until it is on screen with the keyboard focus.
    void StartShow() {
        WriteHalvesBmp(folder_.Pictures() + "/only.bmp", 320, 240, Qt::white, Qt::white);
        folder_.WriteIni({{"PRINT_FILENAME", "0"}});
        // The pointer starts away from where the tests move it, so their first move is a move.
        MoveTo(kParkX, kParkY);
        show_ = folder_.Start(Display(), {"/s"});
        QImage shot;
        ASSERT_TRUE(vxtest::WaitUntil([&] {
            shot = Grab(Display());
            return !shot.isNull() && HasBrightPixel(shot, QRect(shot.rect().center(), QSize(4, 4)));
        })) << "the show did not appear; screenshot "
            << SaveForFailure(shot, "input-start");
        unsigned long window = FindShowWindow(Display());
        ASSERT_NE(window, 0UL) << "no visible window titled Vellora-DX";
        // Without a window manager the keyboard reaches only the window that took the focus.
        ASSERT_TRUE(vxtest::WaitUntil([&] { return FocusedWindow(Display()) == window; }))
            << "the show window did not take the keyboard focus";
    }

    void MoveTo(int x, int y) {
        ASSERT_TRUE(MovePointer(Display(), x, y))
            << "the pointer did not reach (" << x << ", " << y << ")";
    }

    ShowFolder folder_;
    ShowProcess show_;
};

struct EndingInput {
    const char* name;
    std::vector<std::string> xdotool;
};

void PrintTo(const EndingInput& c, std::ostream* os) {
    *os << c.name;
}

const EndingInput kEndingInputs[] = {
    {"key_a", {"key", "a"}},
    {"left_click", {"click", "1"}},
    {"middle_click", {"click", "2"}},
    {"right_click", {"click", "3"}},
};

class ShowEndingInputTest : public ShowInputTest,
                            public ::testing::WithParamInterface<EndingInput> {};

TEST_P(ShowEndingInputTest, EndsTheShowWithOneWithinTwoSeconds) {
    ASSERT_NO_FATAL_FAILURE(StartShow());
    // xdotool may find the window gone before it lets go, so its own status says nothing.
    XDoTool(Display(), GetParam().xdotool);
    ASSERT_TRUE(show_.EndsWithin(std::chrono::seconds(2))) << "still running 2 s after the input";
    EXPECT_EQ(show_.ExitStatus(), 1);
}

INSTANTIATE_TEST_SUITE_P(Inputs, ShowEndingInputTest, ::testing::ValuesIn(kEndingInputs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowInputTest, FirstMoveOnlySetsTheReferenceAndThirtyOnePixelsEndTheShow) {
    ASSERT_NO_FATAL_FAILURE(StartShow());
    MoveTo(kReferenceX, kReferenceY);
    EXPECT_FALSE(show_.EndsWithin(std::chrono::seconds(1))) << "the first move ended the show";
    MoveTo(kReferenceX + 20, kReferenceY + 11);
    ASSERT_TRUE(show_.EndsWithin(std::chrono::seconds(2)))
        << "a move of 20 + 11 px did not end the show";
    EXPECT_EQ(show_.ExitStatus(), 1);
}

TEST_F(ShowInputTest, ThirtyPixelsFromTheReferenceDoNotEndTheShow) {
    ASSERT_NO_FATAL_FAILURE(StartShow());
    MoveTo(kReferenceX, kReferenceY);
    // The window system merges motion that queues up, so the next move waits for this one.
    EXPECT_FALSE(show_.EndsWithin(std::chrono::seconds(1))) << "the first move ended the show";
    MoveTo(kReferenceX + 20, kReferenceY + 10);
    EXPECT_FALSE(show_.EndsWithin(std::chrono::seconds(1)))
        << "a move of 20 + 10 px ended the show";
    // One pixel further from the reference (not from the last point) is over the limit.
    MoveTo(kReferenceX + 20, kReferenceY + 11);
    ASSERT_TRUE(show_.EndsWithin(std::chrono::seconds(2)))
        << "a total of 31 px did not end the show";
    EXPECT_EQ(show_.ExitStatus(), 1);
}

}  // namespace
}  // namespace vxe2e
