// How a run of the real program ends when something outside it decides: the window holding a
// preview goes, a preview is asked for a window that does not exist, a daemon sends a
// termination signal, or no lock folder can be used.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/show_fixture.h"
#include "sound_files.h"
#include "support/pictures.h"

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

// A JPEG whose scan data runs on through 500 MB of zeros (a sparse file): the check that the
// scan ends reads all of it before refusing the picture, so the background decoder is still at
// work when a show ended early is on its way out. The end waits for it, or ends the process
// without destroying anything under it: never an abort, never a message printed twice.
TEST_F(ShowLifecycleTest, AnEndDuringABackgroundDecodeIsClean) {
    ShowFolder folder;
    std::string jpeg = vxtest::SolidJpeg(64, 48, {200, 0, 0});
    const size_t scan = jpeg.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    const size_t header = scan + 2 +
                          ((static_cast<unsigned char>(jpeg[scan + 2]) << 8) |
                           static_cast<unsigned char>(jpeg[scan + 3]));
    const std::string endless = folder.Pictures() + "/a.jpg";
    vxtest::WriteFile(endless, jpeg.substr(0, header));
    ASSERT_EQ(truncate(endless.c_str(), 500LL << 20), 0);
    WriteHalvesBmp(folder.Pictures() + "/b.bmp", 320, 240, Qt::red, Qt::blue);
    folder.WriteIni({});
    const std::string skipped = "vellora-dx: 画像を飛ばします: " + endless;
    for (int run = 0; run < 50; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::string err = folder.Path("stderr.txt");
        ShowProcess show = folder.Start(Display(), {"/s"}, {}, err);
        ASSERT_TRUE(ShowWindowUp());
        // The end comes at a different moment of the decode each run.
        std::this_thread::sleep_for(std::chrono::milliseconds(run * 1400 / 50));
        kill(show.pid(), SIGTERM);
        ASSERT_TRUE(show.EndsWithin(kEndDeadline + std::chrono::seconds(3)));
        const std::string text = vxtest::ReadFile(err);
        EXPECT_EQ(show.ExitStatus(), 1) << text;
        EXPECT_EQ(text.find("AddressSanitizer"), std::string::npos) << text;
        EXPECT_EQ(text.find("malloc"), std::string::npos) << text;
        size_t reports = 0;
        for (size_t at = text.find(skipped); at != std::string::npos;
             at = text.find(skipped, at + 1))
            ++reports;
        EXPECT_LE(reports, 1u) << text;
    }
}

}  // namespace
}  // namespace vxe2e
