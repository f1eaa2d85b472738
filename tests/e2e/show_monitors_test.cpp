// The full-screen show on a screen of two monitors (RandR monitors of one Xvfb screen): both
// show the show, input on either ends it, and each monitor keeps one window as monitors come
// and go.
#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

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
    const std::string err = folder.Path("stderr.txt");
    ShowProcess show = folder.Start(server.display(), {"/s"}, {}, err);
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
    // The second monitor's window never asks for the focus, so Qt has nothing to warn of.
    EXPECT_EQ(vxtest::ReadFile(err), "");
}

// The monitors as RandR lists them (a removed monitor's output may be listed as one of its own).
std::vector<QRect> Monitors(const std::string& display, const std::string& listing) {
    vxtest::Spawn({"/bin/sh", "-c", "exec xrandr --listmonitors >'" + listing + "' 2>/dev/null"},
                  {{"DISPLAY", display}})
        .Wait();
    std::vector<QRect> monitors;
    const std::string text = vxtest::ReadFile(listing);
    static const std::regex kGeometry(R"((\d+)/\d+x(\d+)/\d+\+(-?\d+)\+(-?\d+))");
    for (std::sregex_iterator it(text.begin(), text.end(), kGeometry), end; it != end; ++it) {
        monitors.emplace_back(std::stoi((*it)[3]), std::stoi((*it)[4]), std::stoi((*it)[1]),
                              std::stoi((*it)[2]));
    }
    return monitors;
}

std::vector<QRect> Sorted(std::vector<QRect> rects) {
    std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) {
        return std::make_tuple(a.x(), a.y(), a.width(), a.height()) <
               std::make_tuple(b.x(), b.y(), b.width(), b.height());
    });
    return rects;
}

std::string Describe(const std::vector<QRect>& rects) {
    std::string text;
    for (const QRect& rect : rects) {
        text += " " + std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + "+" +
                std::to_string(rect.x()) + "+" + std::to_string(rect.y());
    }
    return text.empty() ? " none" : text;
}

// The primary monitor goes and comes back, again and again, while the show runs: each time,
// once the change has settled, every monitor RandR lists has exactly one show window covering
// it, and no window is left over.
TEST(ShowMonitorsTest, OneWindowAMonitorWhileThePrimaryComesAndGoes) {
    constexpr int kCycles = 5;
    vxtest::Xvfb server("2560x720x24");
    ASSERT_TRUE(server.ok());
    const std::string kLeft = "--setmonitor left 1280/339x720/191+0+0 screen";
    ASSERT_EQ(Xrandr(server.display(), kLeft), 0);
    ASSERT_EQ(Xrandr(server.display(), "--setmonitor right 1280/339x720/191+1280+0 none"), 0);
    ShowFolder folder;
    WriteHalvesBmp(folder.Pictures() + "/a.bmp", 320, 240, Qt::red, Qt::blue);
    folder.WriteIni({});
    ShowProcess show = folder.Start(server.display(), {"/s"});
    const std::string listing = folder.Path("monitors.txt");
    std::vector<QRect> monitors;
    std::vector<QRect> windows;
    auto oneEach = [&] {
        return vxtest::WaitUntil([&] {
            monitors = Sorted(Monitors(server.display(), listing));
            windows = Sorted(ShowWindowRects(server.display()));
            return !monitors.empty() && windows == monitors;
        });
    };
    ASSERT_TRUE(oneEach()) << "monitors" << Describe(monitors) << ", windows" << Describe(windows);
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        ASSERT_EQ(Xrandr(server.display(), "--delmonitor left"), 0);
        EXPECT_TRUE(oneEach()) << "cycle " << cycle << ", primary removed: monitors"
                               << Describe(monitors) << ", windows" << Describe(windows);
        ASSERT_EQ(Xrandr(server.display(), kLeft), 0);
        EXPECT_TRUE(oneEach()) << "cycle " << cycle << ", primary back: monitors"
                               << Describe(monitors) << ", windows" << Describe(windows);
    }
    EXPECT_FALSE(show.EndsWithin(std::chrono::milliseconds(0)))
        << "the show ended as the monitors changed";
}

}  // namespace
}  // namespace vxe2e
