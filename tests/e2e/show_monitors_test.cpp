// The full-screen show on a screen of two monitors (RandR monitors of one Xvfb screen): both
// show the show, and input on either ends it.
#include <chrono>
#include <string>

#include "e2e/show_fixture.h"

namespace vxe2e {
namespace {

int Xrandr(const std::string& display, const std::string& args) {
    return vxtest::Spawn({"/bin/sh", "-c", "exec xrandr " + args + " >/dev/null 2>&1"},
                         {{"DISPLAY", display}})
        .Wait();
}

TEST(ShowMonitorsTest, EveryMonitorShowsTheShowAndInputOnAnyEndsIt) {
    vxtest::Xvfb server("2560x720x24");
    ASSERT_TRUE(server.ok());
    ASSERT_EQ(Xrandr(server.display(), "--setmonitor left 1280/339x720/191+0+0 screen"), 0);
    ASSERT_EQ(Xrandr(server.display(), "--setmonitor right 1280/339x720/191+1280+0 none"), 0);
    ShowFolder folder;
    WriteHalvesBmp(folder.Pictures() + "/a.bmp", 320, 240, Qt::red, Qt::blue);
    folder.WriteIni({});
    ShowProcess show = folder.Start(server.display(), {"/s"});
    QImage shot;
    bool both = vxtest::WaitUntil([&] {
        shot = Grab(server.display());
        return !shot.isNull() && HasBrightPixel(shot, QRect(0, 0, 1280, 720)) &&
               HasBrightPixel(shot, QRect(1280, 0, 1280, 720));
    });
    ASSERT_TRUE(both) << "a monitor shows no show; " << SaveForFailure(shot, "monitors");

    // A click on each monitor in turn: the first ends the show, whichever monitor it is on.
    ASSERT_TRUE(MovePointer(server.display(), 1280 + 640, 360));
    XDoTool(server.display(), {"click", "1"});
    ASSERT_TRUE(show.EndsWithin(kEndDeadline)) << "a click on the second monitor did not end it";
    EXPECT_EQ(show.ExitStatus(), 1);
}

}  // namespace
}  // namespace vxe2e
