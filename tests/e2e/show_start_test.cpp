// Starting the show where the X server has no other client (a kiosk's xinit, xvfb-run, a
// session without a greeter): such a server resets when its last client leaves, so nothing the
// program does before its window system connection may leave the server without a client; and
// a display that cannot be reached ends the run with a line that says so.
#include <signal.h>
#include <sys/stat.h>

#include <QColor>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/show_fixture.h"
#include "e2e/xwd_file.h"

namespace vxe2e {
namespace {

constexpr int kStarts = 50;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

bool Near(std::optional<QRgb> pixel, QColor colour) {
    return pixel && std::abs(qRed(*pixel) - colour.red()) < 40 &&
           std::abs(qGreen(*pixel) - colour.green()) < 40 &&
           std::abs(qBlue(*pixel) - colour.blue()) < 40;
}

// The 320 x 240 picture, red then blue, sits in the middle of the logical frame, 480 lines high
// at the screen's aspect, scaled to the screen.
bool ShowsThePicture(const std::string& screenFile) {
    const double scale = kScreenHeight / 480.0;
    const int left = static_cast<int>((kScreenWidth - 320 * scale) / 2);
    const int quarter = static_cast<int>(80 * scale);
    return Near(ReadXwdPixel(screenFile, left + quarter, kScreenHeight / 2), Qt::red) &&
           Near(ReadXwdPixel(screenFile, left + 3 * quarter, kScreenHeight / 2), Qt::blue);
}

TEST(ShowStartTest, EveryStartOnAServerWithNoOtherClientShowsThePicture) {
    ShowFolder folder;
    WriteHalvesBmp(folder.Pictures() + "/a.bmp", 320, 240, Qt::red, Qt::blue);
    folder.WriteIni({{"PRINT_FILENAME", "0"}});
    int shown = 0;
    std::ostringstream failures;
    for (int start = 1; start <= kStarts; ++start) {
        vxtest::TempDir screenDir;
        // A fresh server that resets when its last client goes, and that the test watches only
        // through the file of its screen: the show is its one client.
        vxtest::Xvfb server(
            std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24",
            {true, screenDir.path()});
        ASSERT_TRUE(server.ok()) << "start " << start << ": no X server";
        const std::string errors = folder.Path("stderr-" + std::to_string(start));
        ShowProcess show = folder.Start(server.display(), {"/s"}, {}, errors);
        const bool drawn = vxtest::WaitUntil(
            [&] { return ShowsThePicture(screenDir / "Xvfb_screen0") || show.EndsWithin({}); });
        if (drawn && !show.Ended()) {
            ++shown;
        } else {
            failures << "start " << start << ": status " << show.ExitStatus() << ", "
                     << vxtest::ReadFile(errors) << "\n";
        }
        kill(show.pid(), SIGTERM);
        show.EndsWithin(kEndDeadline);
    }
    EXPECT_EQ(shown, kStarts) << failures.str();
}

// Lines of a text, the last one without its newline counted too.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ShowStartTest, AnUnreachableDisplayEndsWithOneLineAndStatusOne) {
    // No server listens on this display number (the test checks its socket).
    const std::string kNowhere = ":4093";
    struct stat info {};
    ASSERT_NE(stat("/tmp/.X11-unix/X4093", &info), 0) << "a server runs on " << kNowhere;
    const std::vector<std::vector<std::string>> commandLines = {{"/s"}, {"/c"}, {"-root"}};
    for (const std::vector<std::string>& args : commandLines) {
        ShowFolder folder;
        folder.WriteIni({});
        const std::string errors = folder.Path("stderr");
        ShowProcess show = folder.Start(kNowhere, args, {}, errors);
        ASSERT_TRUE(show.EndsWithin(std::chrono::seconds(10))) << args[0] << " did not end";
        EXPECT_EQ(show.ExitStatus(), 1) << args[0];
        const std::vector<std::string> lines = Lines(vxtest::ReadFile(errors));
        ASSERT_EQ(lines.size(), 1u) << args[0] << ": " << vxtest::ReadFile(errors);
        EXPECT_EQ(lines[0].rfind("vellora-dx: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(kNowhere), std::string::npos) << lines[0];
    }
}

}  // namespace
}  // namespace vxe2e
