// The two set-ups, their failures and releases, and the present into the show window.
#include <QCursor>
#include <QGuiApplication>

#include "display_fixture.h"
#include "host/frame_loop.h"
#include "platform/qt/show_window_internal.h"
#include "platform/qt/window_registry.h"

namespace dd = platform::display;

TEST_F(DisplayTest, FullScreenSetUpMakesA640x480Rgb565BackSurface) {
    ASSERT_EQ(DDInitFullScreen(hWnd), 1);
    ASSERT_NE(DDObject, nullptr);
    ASSERT_NE(DDPrimary, nullptr);
    ASSERT_NE(DDBack, nullptr);
    // The full-screen set-up makes no clipper, and TearDown relies on that to choose which release
    // to run.
    EXPECT_EQ(DDClipper, nullptr);
    EXPECT_EQ(dd::Width(DDBack), 640);
    EXPECT_EQ(dd::Height(DDBack), 480);
    EXPECT_EQ(DDBack->image.format(), QImage::Format_RGB16);
    ASSERT_EQ(DDCreatePictureSlots(hWnd, 2), 1);
    EXPECT_EQ(lpPictureSlot[1].lpSurface->image.format(), QImage::Format_RGB16);
    EXPECT_TRUE(messages.empty());
    DDReleaseFullScreen(hWnd);
    EXPECT_EQ(DDObject, nullptr);
    EXPECT_EQ(DDPrimary, nullptr);
    EXPECT_EQ(DDBack, nullptr);
    EXPECT_EQ(lpPictureSlot, nullptr);
    EXPECT_EQ(nPictureSlotCount, 0);
    // Releasing again, and running the window release on what is already released, are only
    // required to return.
    DDReleaseFullScreen(hWnd);
    DDReleaseWindow();
}

TEST_F(DisplayTest, WindowSetUpTakesThePaneSize) {
    lpVInfo->nRunMode = MODE_PREVIEW;
    lpVInfo->nScrnWidth = 152;
    lpVInfo->nScrnHeight = 112;
    platform::window::SetClientSize(hWnd, 152, 112);
    ASSERT_EQ(DDInitWindow(hWnd), 1);
    // The window set-up makes a clipper, and its back surface and slots take the pane's 152 x 112
    // instead of 640 x 480.
    EXPECT_NE(DDClipper, nullptr);
    EXPECT_EQ(dd::Width(DDBack), 152);
    EXPECT_EQ(dd::Height(DDBack), 112);
    ASSERT_EQ(DDCreatePictureSlots(hWnd, 2), 1);
    EXPECT_EQ(dd::Width(lpPictureSlot[0].lpSurface), 152);
    EXPECT_EQ(DDReleaseWindow(), 1);
    EXPECT_EQ(DDObject, nullptr);
    EXPECT_EQ(DDClipper, nullptr);
    // A second window release still reports 1.
    EXPECT_EQ(DDReleaseWindow(), 1);
}

TEST_F(DisplayTest, FailedSetUpsLeaveNothingMade) {
    EXPECT_EQ(DDInitFullScreen(nullptr), 0);
    // The failure raises exactly one message box, with this text.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "フルスクリーン設定エラーが発生しました＾＾；");
    EXPECT_EQ(DDObject, nullptr);

    lpVInfo->nScrnWidth = 0;  // a pane without size: the back surface cannot be made
    EXPECT_EQ(DDInitWindow(hWnd), 0);
    // This failure adds no message box and leaves none of the objects behind.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(DDObject, nullptr);
    EXPECT_EQ(DDPrimary, nullptr);
    EXPECT_EQ(DDClipper, nullptr);

    EXPECT_EQ(dd::SetDisplayMode(nullptr, 640, 480, 16), false);
    dd::Device* device = dd::Create(nullptr);
    // After SetExclusive only 640 x 480 at 16 bits is accepted; a null device is refused outright.
    ASSERT_TRUE(dd::SetExclusive(device, hWnd));
    EXPECT_FALSE(dd::SetDisplayMode(device, 800, 600, 16));
    EXPECT_FALSE(dd::SetDisplayMode(device, 640, 480, 32));
    EXPECT_TRUE(dd::SetDisplayMode(device, 640, 480, 16));
    dd::Release(device);
}

TEST_F(DisplayTest, SlotCreationFailureLeavesNothing) {
    StartFullScreen();
    DDReleasePictureSlots();
    // With a zero client size the slots cannot be made, and the failure leaves the slot table
    // empty.
    platform::window::SetClientSize(hWnd, 0, 0);
    EXPECT_EQ(DDCreatePictureSlots(hWnd, 2), 0);
    EXPECT_EQ(lpPictureSlot, nullptr);
    EXPECT_EQ(nPictureSlotCount, 0);
}

TEST(DisplayShowWindow, FullScreenPresentShowsTheBackSurfaceAndSkipsUnchangedFrames) {
    ASSERT_TRUE(platform::qt::EnsureApplication());
    InitVInfo();
    VINFO* lpVInfo = GetVInfo();
    HWND hWnd = platform::window::CreateFullScreen(nullptr, "Vellora-DX", kClassic);
    ASSERT_NE(hWnd, nullptr);
    lpVInfo->hWnd = hWnd;
    // With the classic options the client is expected at 640 x 480.
    platform::Rect client = platform::window::ClientRect(hWnd);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    ASSERT_EQ(DDInitFullScreen(hWnd), 1);
    platform::window::Show(hWnd);
    DDBack->image.fill(QColor(255, 0, 0));
    PresentBackSurface(hWnd);
    platform::window::ShowWindow* native = nullptr;
    // The show window is found among Qt's top-level windows by its type; if there were several,
    // the last one found is used.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (auto* shown = dynamic_cast<platform::window::ShowWindow*>(window)) native = shown;
    }
    ASSERT_NE(native, nullptr);
    ASSERT_EQ(native->Frame().size(), QSize(640, 480));
    // OR-ing in full alpha makes the comparison ignore whatever alpha byte the frame holds.
    EXPECT_EQ(native->Frame().pixel(320, 240) | 0xFF000000, qRgb(255, 0, 0));

    // The window keeps its own frame: drawing on the back surface leaves it until the present.
    ASSERT_EQ(dd::BltColorFill(DDBack, nullptr, platform::gdi::Rgb(0, 0, 255)), dd::DD_OK);
    EXPECT_EQ(native->Frame().pixel(320, 240) | 0xFF000000, qRgb(255, 0, 0));
    PresentBackSurface(hWnd);
    EXPECT_EQ(native->Frame().pixel(320, 240) | 0xFF000000, qRgb(0, 0, 255));

    // The cursor is hidden over the show while its count is below 0.
    int count = platform::window::ShowCursor(false);
    // ShowCursor returns the new count, which depends on earlier calls, so the expected shape
    // follows the count rather than a fixed value.
    EXPECT_EQ(native->cursor().shape(), count < 0 ? Qt::BlankCursor : Qt::ArrowCursor);
    platform::window::ShowCursor(true);
    EXPECT_EQ(native->cursor().shape(), Qt::ArrowCursor);

    DDReleaseFullScreen(hWnd);
    platform::window::Destroy(hWnd);
}

TEST(DisplayShowWindow, FramesAreScaledWithTheirAspectKept) {
    QImage frame(640, 480, QImage::Format_RGB16);
    frame.fill(QColor(0, 255, 0));
    QImage screen(1920, 1080, QImage::Format_RGB32);
    // Filled white so pixels the composition leaves untouched could not pass as the black bars.
    screen.fill(Qt::white);
    {
        QPainter painter(&screen);
        dd::ComposeFrame(painter, screen.size(), frame);
    }
    // 4:3 on 16:9: 1440 x 1080 centred, black bars of 240 columns at each side.
    EXPECT_EQ(screen.pixel(239, 540), qRgb(0, 0, 0));
    EXPECT_EQ(screen.pixel(240, 540), qRgb(0, 255, 0));
    // The green block spans columns 240 to 1679 (240 + 1440 - 1) over every row, so 1680 is the
    // first bar column on the right.
    EXPECT_EQ(screen.pixel(1679, 0), qRgb(0, 255, 0));
    EXPECT_EQ(screen.pixel(1680, 1079), qRgb(0, 0, 0));
}
