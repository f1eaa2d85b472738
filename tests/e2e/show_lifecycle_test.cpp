// How a run of the real program ends when something outside it decides: the window holding a
// preview goes, a preview is asked for a window that does not exist, a daemon sends a
// termination signal, or no lock folder can be used.
#include <signal.h>

#include <chrono>
#include <string>

#include "e2e/show_fixture.h"
#include "sound_files.h"

namespace vxe2e {
namespace {

class ShowLifecycleTest : public ShowTest {
protected:
    bool ShowWindowUp() {
        return vxtest::WaitUntil([&] { return FindShowWindow(Display()) != 0; },
                                 std::chrono::seconds(10));
    }
};

TEST_F(ShowLifecycleTest, PreviewEndsWhenThePaneHoldingItIsDestroyed) {
    ShowFolder folder;
    WriteHalvesBmp(folder.Pictures() + "/a.bmp", 320, 240, Qt::red, Qt::blue);
    folder.WriteIni({{"PRINT_FILENAME", "0"}});
    Pane pane(Display());
    ASSERT_NE(pane.id(), 0UL);
    ShowProcess show = folder.Start(Display(), {"/p", std::to_string(pane.id())});
    ASSERT_TRUE(Drawn(pane.id())) << "the preview did not draw into the pane";

    pane.Destroy();
    ASSERT_TRUE(show.EndsWithin(kEndDeadline)) << "the preview outlived its pane";
    EXPECT_EQ(show.ExitStatus(), 1);
    EXPECT_EQ(folder.IniValue("READ_FILE_POS"), "0") << "the position was not kept";
}

TEST_F(ShowLifecycleTest, PreviewOfAWindowThatDoesNotExistReportsTheWindowErrorAndEndsWith0) {
    ShowFolder folder;
    folder.WriteIni({});
    ShowProcess show = folder.Start(Display(), {"/p", "0x12345678"});
    // The error box is the only window the program makes.
    ASSERT_TRUE(ShowWindowUp()) << "no error box";
    EXPECT_FALSE(show.Ended()) << "the box must wait for its answer";
    XDoTool(Display(), {"search", "--onlyvisible", "--name", "^Vellora-DX$", "windowfocus",
                        "--sync", "key", "Return"});
    ASSERT_TRUE(show.EndsWithin(std::chrono::seconds(10))) << "the answered box did not end it";
    EXPECT_EQ(show.ExitStatus(), 0);
}

struct SignalCase {
    const char* name;
    int signal;
};

class ShowSignalTest : public ShowLifecycleTest,
                       public ::testing::WithParamInterface<SignalCase> {};

// With music playing: the audio library must not take the signals for itself.
TEST_P(ShowSignalTest, EndsTheShowThroughItsNormalExit) {
    ShowFolder folder;
    WriteHalvesBmp(folder.Pictures() + "/a.bmp", 320, 240, Qt::red, Qt::blue);
    vxtest::WriteToneWav(folder.Path("music/tone.wav"), 30.0);
    folder.WriteIni({{"SOUND_MEDIA", "1"}, {"SOUND_FOLDER", folder.Path("music")}});
    ShowProcess show = folder.Start(Display(), {"/s"});
    ASSERT_TRUE(ShowWindowUp());
    ASSERT_TRUE(Drawn(FindShowWindow(Display())));

    kill(show.pid(), GetParam().signal);
    ASSERT_TRUE(show.EndsWithin(kEndDeadline)) << GetParam().name << " did not end the show";
    EXPECT_EQ(show.ExitStatus(), 1);
    EXPECT_EQ(folder.IniValue("READ_FILE_POS"), "0");
}

TEST_P(ShowSignalTest, CancelsTheSettingsDialogWritingNothing) {
    ShowFolder folder;
    ShowProcess show = folder.Start(Display(), {"/c"});
    ASSERT_TRUE(vxtest::WaitUntil(
        [&] {
            return XDoTool(Display(), {"search", "--onlyvisible", "--name", "Vellora-DX"}) == 0;
        },
        std::chrono::seconds(20)))
        << "the settings dialog did not appear";

    kill(show.pid(), GetParam().signal);
    ASSERT_TRUE(show.EndsWithin(kEndDeadline)) << GetParam().name << " did not end the dialog";
    EXPECT_EQ(show.ExitStatus(), 1);
    EXPECT_FALSE(vxtest::FileExists(folder.Path("vellora-dx.ini")));
}

const SignalCase kSignals[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};

INSTANTIATE_TEST_SUITE_P(Signals, ShowSignalTest, ::testing::ValuesIn(kSignals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowLifecycleTest, RunsWhenNeitherTheRuntimeNorTheTemporaryFolderCanHoldTheLock) {
    ShowFolder folder;
    WriteHalvesBmp(folder.Pictures() + "/a.bmp", 320, 240, Qt::red, Qt::blue);
    folder.WriteIni({});
    ShowProcess show = folder.Start(Display(), {"/s"},
                                    {{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", folder.Path("missing")}});
    ASSERT_TRUE(ShowWindowUp()) << "the show did not start";
    EXPECT_TRUE(Drawn(FindShowWindow(Display())));
    kill(show.pid(), SIGTERM);
    ASSERT_TRUE(show.EndsWithin(kEndDeadline));
    EXPECT_EQ(show.ExitStatus(), 1);
}

}  // namespace
}  // namespace vxe2e
