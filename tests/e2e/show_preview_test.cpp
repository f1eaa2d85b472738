// The preview of the real program inside a window the test makes (standing in for the control
// panel's pane): the show draws into it, Escape closes it, a click does not.
#include <QColor>
#include <QImage>
#include <string>

#include "e2e/show_fixture.h"

namespace vxe2e {
namespace {

constexpr int kPaneWidth = Pane::kWidth;
constexpr int kPaneHeight = Pane::kHeight;
constexpr int kTolerance = 24;

bool Near(QRgb pixel, const QColor& colour) {
    return std::abs(qRed(pixel) - colour.red()) <= kTolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= kTolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= kTolerance;
}

class ShowPreviewTest : public ShowTest {};

TEST_F(ShowPreviewTest, DrawsIntoTheParentAndClosesOnEscapeButNotOnAClick) {
    Pane pane(Display());
    ASSERT_NE(pane.id(), 0UL);
    ShowFolder folder;
    // Wider than the pane: scaled down to its width and centred.
    WriteHalvesBmp(folder.Pictures() + "/wide.bmp", 480, 240, Qt::red, Qt::blue);
    folder.WriteIni({{"PRINT_FILENAME", "0"}});
    ShowProcess show = folder.Start(Display(), {"/p", std::to_string(pane.id())});

    QImage shot;
    bool drawn = vxtest::WaitUntil(
        [&] {
            shot = Grab(Display(), pane.id());
            return !shot.isNull() && Near(shot.pixel(kPaneWidth / 4, kPaneHeight / 2), Qt::red) &&
                   Near(shot.pixel(kPaneWidth * 3 / 4, kPaneHeight / 2), Qt::blue);
        },
        std::chrono::seconds(5));
    ASSERT_TRUE(drawn) << "the picture did not appear in the pane; "
                       << SaveForFailure(shot, "preview");
    // 480 x 240 fitted to 320 wide is 160 high, centred: black bands of 40 above and below.
    EXPECT_FALSE(HasBrightPixel(shot, QRect(0, 0, kPaneWidth, 36)))
        << SaveForFailure(shot, "preview");
    EXPECT_FALSE(HasBrightPixel(shot, QRect(0, kPaneHeight - 36, kPaneWidth, 36)))
        << SaveForFailure(shot, "preview");

    unsigned long child = FirstChild(Display(), pane.id());
    ASSERT_NE(child, 0UL) << "no window inside the pane";
    ASSERT_TRUE(MovePointer(Display(), kPaneWidth / 2, kPaneHeight / 2));
    XDoTool(Display(), {"click", "1"});
    EXPECT_FALSE(show.EndsWithin(std::chrono::seconds(1))) << "a click closed the preview";

    FocusWindow(Display(), child);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return FocusedWindow(Display()) == child; }));
    XDoTool(Display(), {"key", "Escape"});
    ASSERT_TRUE(show.EndsWithin(std::chrono::seconds(2))) << "Escape did not close the preview";
    EXPECT_EQ(show.ExitStatus(), 1);
}

// On a high-DPI desktop Qt counts in device-independent pixels: the child must still cover the
// pane's own pixels, not a corner of them.
TEST_F(ShowPreviewTest, CoversTheWholePaneAtADevicePixelRatioOf2) {
    Pane pane(Display());
    ShowFolder folder;
    WriteHalvesBmp(folder.Pictures() + "/wide.bmp", 480, 240, Qt::red, Qt::blue);
    folder.WriteIni({{"PRINT_FILENAME", "0"}});
    ShowProcess show =
        folder.Start(Display(), {"/p", std::to_string(pane.id())}, {{"QT_SCALE_FACTOR", "2"}});
    QImage shot;
    bool whole = vxtest::WaitUntil(
        [&] {
            shot = Grab(Display(), pane.id());
            return !shot.isNull() && Near(shot.pixel(kPaneWidth / 4, kPaneHeight / 2), Qt::red) &&
                   Near(shot.pixel(kPaneWidth * 3 / 4, kPaneHeight / 2), Qt::blue);
        },
        std::chrono::seconds(5));
    EXPECT_TRUE(whole) << "the preview does not fill the pane; " << SaveForFailure(shot, "dpr2");
}

}  // namespace
}  // namespace vxe2e
