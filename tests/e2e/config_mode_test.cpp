// The configure mode of the real program under an X server: the settings dialog appears for
// no argument and for "/c", and the program ends with 1 when the dialog closes.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

constexpr const char* kTitle = "Vellora-DX の設定";

// An Xvfb server on a free display for the life of the object. It does not reset when its last
// client goes (each xdotool run is one), since a program connecting during a reset is refused.
class XServer {
public:
    XServer() {
        for (int number = 70 + getpid() % 50; number < 200; ++number) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) continue;
            display_ = ":" + std::to_string(number);
            server_ = vxtest::Spawn(
                {"/usr/bin/Xvfb", display_, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            if (vxtest::WaitUntil(
                    [&] { return std::filesystem::exists(socket) || !server_.Running(); }) &&
                server_.Running()) {
                return;
            }
        }
        display_.clear();
    }
    ~XServer() {
        if (server_.Running()) {
            server_.Kill(SIGTERM);
            server_.Wait();
        }
    }
    const std::string& display() const { return display_; }

private:
    std::string display_;
    vxtest::Child server_;
};

// Runs xdotool on the display, quietly (it prints the windows it finds, and complains when a
// window it acted on goes away); its exit status.
int XDoTool(const std::string& display, const std::vector<std::string>& args) {
    std::string command = "exec /usr/bin/xdotool";
    for (const std::string& arg : args) command += " '" + arg + "'";
    return vxtest::Spawn({"/bin/sh", "-c", command + " >/dev/null 2>&1"}, {{"DISPLAY", display}})
        .Wait();
}

struct ConfigCase {
    const char* name;
    std::vector<std::string> args;
    const char* key;
    bool writes;
};

void PrintTo(const ConfigCase& c, std::ostream* os) {
    *os << c.name;
}

const ConfigCase kCases[] = {
    {"no_argument_escape", {}, "Escape", false},
    {"slash_c_escape", {"/c"}, "Escape", false},
    {"dash_upper_c_enter", {"-C"}, "Return", true},
};

class ConfigModeTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigModeTest, ShowsTheSettingsDialogAndEndsWithOne) {
    const ConfigCase& c = GetParam();
    XServer server;
    ASSERT_FALSE(server.display().empty()) << "no X server";
    vxtest::TempDir dir;
    // A copy of the program, so that its INI file lands in the temporary folder.
    std::string program = dir / "vellora-dx";
    std::filesystem::copy_file(VX_BINARY, program);
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    vxtest::Child child = vxtest::Spawn(argv, {{"DISPLAY", server.display()},
                                               {"QT_QPA_PLATFORM", "xcb"},
                                               {"XDG_RUNTIME_DIR", dir.path()}});

    bool shown = vxtest::WaitUntil(
        [&] {
            return XDoTool(server.display(), {"search", "--onlyvisible", "--name", kTitle}) == 0;
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(shown) << "the settings dialog did not appear";
    EXPECT_TRUE(child.Running());
    if (shown) {
        // The dialog may be gone before xdotool lets go of it, so its status says nothing.
        XDoTool(server.display(), {"search", "--onlyvisible", "--name", kTitle, "windowfocus",
                                   "--sync", "key", c.key});
    }
    EXPECT_EQ(child.Wait(std::chrono::seconds(20)), 1);
    EXPECT_EQ(vxtest::FileExists(dir / "vellora-dx.ini"), c.writes);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, ConfigModeTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
