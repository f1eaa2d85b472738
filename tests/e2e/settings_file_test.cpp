// The real program with a settings file it must not use: a pipe holds no mode (each comes up on
// the defaults and ends on SIGTERM), and the dialog's OK leaves a file it could not read, or
// another user's link, exactly as it was and says that nothing was saved.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/show_fixture.h"

namespace vxe2e {
namespace {

constexpr const char* kDialogTitle = "Vellora-DX の設定";
constexpr uid_t kNobody = 65534;

std::string RefusalLine(const std::string& ini, const std::string& why) {
    return "vellora-dx: "
           "設定ファイルを読めません。既定の設定で動き、このファイルには書き込みません: " +
           ini + " (" + why + ")";
}

bool IsPipe(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

class SettingsFileTest : public ShowTest {};

// ---- A pipe as the settings file -------------------------------------------------------------

struct ModeCase {
    const char* name;
    std::vector<std::string> args;  // "ID" stands for the pane's window id
    bool viaEnvironment;            // the pane's id in $XSCREENSAVER_WINDOW
    bool dialog;                    // the settings dialog, else a window in the pane or full screen
    bool inPane;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

const ModeCase kModes[] = {
    {"full_screen", {"/s"}, false, false, false},
    {"settings_dialog", {"/c"}, false, true, false},
    {"hack_root", {"-root"}, true, false, true},
    {"preview", {"/p", "ID"}, false, false, true},
};

class PipeSettingsTest : public SettingsFileTest, public ::testing::WithParamInterface<ModeCase> {};

// Opening a pipe for reading waits for a writer: the program would hang before its window, deaf
// to SIGTERM. It is refused without being opened, and the mode runs on the defaults.
TEST_P(PipeSettingsTest, ComesUpOnTheDefaultsAndEndsOnSigterm) {
    const ModeCase& c = GetParam();
    ShowFolder folder;
    const std::string ini = folder.Path("vellora-dx.ini");
    ASSERT_EQ(mkfifo(ini.c_str(), 0644), 0);
    Pane pane(Display());
    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(arg == "ID" ? std::to_string(pane.id()) : arg);
    std::map<std::string, std::string> env;
    if (c.viaEnvironment) env["XSCREENSAVER_WINDOW"] = std::to_string(pane.id());
    const std::string err = folder.Path("stderr.txt");
    ShowProcess show = folder.Start(Display(), args, env, err);

    bool up = vxtest::WaitUntil([&] {
        if (c.dialog)
            return XDoTool(Display(), {"search", "--onlyvisible", "--name", kDialogTitle}) == 0;
        return c.inPane ? FirstChild(Display(), pane.id()) != 0 : FindShowWindow(Display()) != 0;
    });
    ASSERT_TRUE(up) << "the mode did not come up: it waits on the pipe";
    kill(show.pid(), SIGTERM);
    ASSERT_TRUE(show.EndsWithin(kEndDeadline)) << "SIGTERM did not end it";
    EXPECT_EQ(show.ExitStatus(), 1);
    EXPECT_TRUE(IsPipe(ini)) << "the pipe was replaced";
    std::vector<std::string> lines = MessageLines(err);
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), RefusalLine(ini, "通常のファイルではありません")), 1)
        << ::testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(Modes, PipeSettingsTest, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The dialog's OK on a settings file it must not write ------------------------------------

struct UnsavableCase {
    const char* name;
    const char* why;
    bool asNobody;  // the user whose file it is, when the test runs as root
    bool plantedLink;
};

void PrintTo(const UnsavableCase& c, std::ostream* os) {
    *os << c.name;
}

const UnsavableCase kUnsavable[] = {
    {"write_only_for_its_owner", "読み取りの権限がありません", true, false},
    {"another_users_link_in_a_sticky_folder",
     "誰でも書き込めるフォルダにある、他のユーザーのシンボリックリンクです", false, true},
};

class UnsavableSettingsTest : public SettingsFileTest,
                              public ::testing::WithParamInterface<UnsavableCase> {};

// A settings file of mode 0200 (its owner may write it but not read it) once lost every key but
// the two display switches on OK; a link planted in /tmp led the victim's OK to their own file.
// Both are left byte for byte, and the user reads why the settings were not saved.
TEST_P(UnsavableSettingsTest, OkLeavesTheFileByteForByteAndSaysSo) {
    const UnsavableCase& c = GetParam();
    const bool switchUser = c.asNobody && geteuid() == 0;
    const std::string settings =
        "; hand-made\n[SYSTEM]\nPICTURE_FOLDER=/srv/写真\nCHANGE_SECOND=20\nREAD_FILE_POS=4\n"
        "\n[FONT]\nLF_FACENAME=IPAGothic\n[DISPLAY]\nSHARP=0\nWIDE=0\n";
    ShowFolder folder;
    const std::string ini = folder.Path("vellora-dx.ini");
    vxtest::TempDir victim;
    const std::string precious = victim / "precious.bin";
    std::string file = ini;  // the file that must stay as it is
    if (c.plantedLink) {
        if (geteuid() != 0) GTEST_SKIP() << "another user's link needs root to make";
        // The program's folder stands in for /tmp; the link is another user's.
        ASSERT_EQ(chmod(folder.Path("").c_str(), 01777), 0);
        vxtest::WriteFile(precious, settings);
        ASSERT_EQ(symlink(precious.c_str(), ini.c_str()), 0);
        ASSERT_EQ(lchown(ini.c_str(), kNobody, kNobody), 0);
        file = precious;
    } else {
        vxtest::WriteFile(ini, settings);
        ASSERT_EQ(chmod(ini.c_str(), 0200), 0);
        if (switchUser) {
            // The owner's own folder, which it could write to.
            ASSERT_EQ(chmod(folder.Path("").c_str(), 0755), 0);
            std::filesystem::create_directories(folder.Path("home"));
            ASSERT_EQ(vxtest::Spawn({"/bin/chown", "-R", "65534:65534", folder.Path("")}).Wait(),
                      0);
        }
    }
    const std::string before = vxtest::ReadFile(file);
    ASSERT_EQ(before, settings);

    const std::string err = folder.Path("stderr.txt");
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$@\" 2>'" + err + "'", "sh"};
    if (switchUser) {
        argv.insert(argv.end(),
                    {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    argv.insert(argv.end(), {folder.Path("vellora-dx"), "/c"});
    std::map<std::string, std::string> env = {{"DISPLAY", Display()},
                                              {"QT_QPA_PLATFORM", "xcb"},
                                              {"SDL_AUDIODRIVER", "dummy"},
                                              {"XDG_RUNTIME_DIR", folder.Path("run")}};
    if (switchUser) env["HOME"] = folder.Path("home");
    ShowProcess dialog(vxtest::Spawn(argv, env).pid);

    ASSERT_TRUE(vxtest::WaitUntil(
        [&] {
            return XDoTool(Display(), {"search", "--onlyvisible", "--name", kDialogTitle}) == 0;
        },
        std::chrono::seconds(20)))
        << "the settings dialog did not appear";
    // OK shows that nothing was saved, in a box of its own, before the dialog closes. A key sent
    // while the new dialog is still taking the focus can be lost, so it is sent again until the
    // box is there.
    auto pressOk = [&] {
        XDoTool(Display(), {"search", "--onlyvisible", "--name", kDialogTitle, "windowfocus",
                            "--sync", "key", "Return"});
        return std::chrono::steady_clock::now();
    };
    auto pressed = pressOk();
    ASSERT_TRUE(vxtest::WaitUntil(
        [&] {
            if (XDoTool(Display(), {"search", "--onlyvisible", "--name", "^Vellora-DX$"}) == 0)
                return true;
            if (std::chrono::steady_clock::now() - pressed > std::chrono::seconds(1))
                pressed = pressOk();
            return false;
        },
        // Generous: on a loaded machine the dialog's first focus can take seconds.
        std::chrono::seconds(30)))
        << "no box said that the settings were not saved; " << vxtest::ReadFile(err);
    EXPECT_FALSE(dialog.Ended());
    XDoTool(Display(), {"search", "--onlyvisible", "--name", "^Vellora-DX$", "windowfocus",
                        "--sync", "key", "Return"});
    // As generous as the wait for the box: the key reaches a loaded machine late too.
    ASSERT_TRUE(dialog.EndsWithin(std::chrono::seconds(30))) << "OK did not close the dialog";
    EXPECT_EQ(dialog.ExitStatus(), 1);

    EXPECT_EQ(vxtest::ReadFile(file), before);
    struct stat st {};
    ASSERT_EQ(lstat(ini.c_str(), &st), 0);
    EXPECT_EQ(S_ISLNK(st.st_mode), c.plantedLink);
    EXPECT_EQ(MessageLines(err), (std::vector<std::string>{
                                     RefusalLine(ini, c.why),
                                     "vellora-dx: 設定ファイルに書き込めません: " + ini,
                                 }));
}

INSTANTIATE_TEST_SUITE_P(Files, UnsavableSettingsTest, ::testing::ValuesIn(kUnsavable),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vxe2e
