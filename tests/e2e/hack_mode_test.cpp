// The real program as a display mode ("hack") of screen-saver daemons: drawn into a window it
// is given, input left to the daemon, ended by SIGTERM or by its window's end, one process a
// window and one music for all of them; and under XScreenSaver itself.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/show_fixture.h"
#include "sound_files.h"

namespace vxe2e {
namespace {

// True when the process has the file open (an audio output the disk driver writes).
bool HasOpen(pid_t pid, const std::string& path) {
    std::error_code error;
    for (const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        if (std::filesystem::read_symlink(fd.path(), error) == path) return true;
    }
    return false;
}

class HackModeTest : public ShowTest {
protected:
    // A folder with one picture and a long tone as its music.
    void Prepare(ShowFolder& folder, const std::map<std::string, std::string>& keys = {}) {
        WriteHalvesBmp(folder.Pictures() + "/a.bmp", 320, 240, Qt::red, Qt::blue);
        vxtest::WriteToneWav(folder.Path("music/tone.wav"), 30.0);
        std::map<std::string, std::string> ini = {{"SOUND_MEDIA", "1"},
                                                  {"SOUND_FOLDER", folder.Path("music")}};
        for (const auto& [key, value] : keys) ini[key] = value;
        folder.WriteIni(ini);
    }
};

struct HackForm {
    const char* name;
    std::vector<std::string> args;  // "ID" and "0xID" stand for the window's id
    bool viaEnvironment;            // the id also in $XSCREENSAVER_WINDOW
    bool pane;                      // a settings program's preview pane: the INI is left alone
};

void PrintTo(const HackForm& form, std::ostream* os) {
    *os << form.name;
}

const HackForm kForms[] = {
    {"window_id_hex", {"-window-id", "0xID"}, false, true},
    {"double_dash_window_id", {"--window-id", "ID"}, false, true},
    {"no_argument_with_variable", {}, true, false},
    {"root_with_variable", {"-root"}, true, false},
};

class HackFormTest : public HackModeTest, public ::testing::WithParamInterface<HackForm> {};

TEST_P(HackFormTest, DrawsInTheGivenWindowIgnoresInputAndEndsOnSigterm) {
    ShowFolder folder;
    Prepare(folder);
    Pane pane(Display());
    ASSERT_NE(pane.id(), 0UL);
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", pane.id());
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args)
        args.push_back(arg == "ID" ? std::to_string(pane.id()) : arg == "0xID" ? hex : arg);
    std::map<std::string, std::string> env;
    if (GetParam().viaEnvironment) env["XSCREENSAVER_WINDOW"] = hex;
    const std::string ini = vxtest::ReadFile(folder.Path("vellora-dx.ini"));
    ShowProcess show = folder.Start(Display(), args, env);
    ASSERT_TRUE(Drawn(pane.id())) << "nothing drawn in the daemon's window";

    ASSERT_TRUE(MovePointer(Display(), Pane::kWidth / 2, Pane::kHeight / 2));
    XDoTool(Display(), {"mousemove", "10", "10", "click", "1", "key", "a"});
    EXPECT_FALSE(show.EndsWithin(std::chrono::milliseconds(500))) << "input ended the show";

    kill(show.pid(), SIGTERM);
    ASSERT_TRUE(show.EndsWithin(kEndDeadline)) << "SIGTERM did not end the show";
    EXPECT_EQ(show.ExitStatus(), 1);
    if (GetParam().pane) {
        EXPECT_EQ(vxtest::ReadFile(folder.Path("vellora-dx.ini")), ini);
    } else {
        EXPECT_EQ(folder.IniValue("READ_FILE_POS"), "0");
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLines, HackFormTest, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

// The daemon's window is the daemon's: the show's window inside it asks the window manager for
// nothing. A daemon such as XSecureLock listens on the root window and logs every request sent
// there for a window of its own, as Qt sends state requests for each window it makes.
TEST_F(HackModeTest, SendsNoWindowManagerRequestsForItsWindow) {
    ShowFolder folder;
    Prepare(folder);
    Pane pane(Display());
    const std::string log = folder.Path("root-events.txt");
    vxtest::Child listener =
        vxtest::Spawn({"/bin/sh", "-c", "exec xev -root -event structure >'" + log + "' 2>&1"},
                      {{"DISPLAY", Display()}});
    ASSERT_TRUE(vxtest::WaitUntil([&] { return vxtest::FileExists(log); }));
    ShowProcess show =
        folder.Start(Display(), {"-root"}, {{"XSCREENSAVER_WINDOW", std::to_string(pane.id())}});
    ASSERT_TRUE(Drawn(pane.id()));
    kill(show.pid(), SIGTERM);
    ASSERT_TRUE(show.EndsWithin(kEndDeadline));
    listener.Kill(SIGTERM);
    listener.Wait();
    EXPECT_EQ(vxtest::ReadFile(log).find("_NET_WM_STATE"), std::string::npos)
        << vxtest::ReadFile(log);
}

TEST_F(HackModeTest, EndsWhenItsWindowIsDestroyed) {
    ShowFolder folder;
    Prepare(folder);
    Pane pane(Display());
    ShowProcess show = folder.Start(Display(), {"-window-id", std::to_string(pane.id())});
    ASSERT_TRUE(Drawn(pane.id()));
    pane.Destroy();
    ASSERT_TRUE(show.EndsWithin(kEndDeadline)) << "the show outlived its window";
    EXPECT_EQ(show.ExitStatus(), 1);
}

// One process a window, one of them with the music: the daemon runs one a monitor.
TEST_F(HackModeTest, TwoWindowsGetTwoShowsAndOnlyOneOpensTheAudioOutput) {
    ShowFolder folder;
    Prepare(folder);
    const std::string audio = folder.Path("audio.raw");
    const std::map<std::string, std::string> env = {{"SDL_AUDIODRIVER", "disk"},
                                                    {"SDL_DISKAUDIOFILE", audio}};
    Pane left(Display(), 0);
    Pane right(Display(), Pane::kWidth + 10);
    auto daemonShow = [&](const Pane& window) {
        std::map<std::string, std::string> withWindow = env;
        withWindow["XSCREENSAVER_WINDOW"] = std::to_string(window.id());
        return folder.Start(Display(), {"-root"}, withWindow);
    };
    ShowProcess first = daemonShow(left);
    ShowProcess second = daemonShow(right);
    ASSERT_TRUE(Drawn(left.id()));
    ASSERT_TRUE(Drawn(right.id()));
    ASSERT_TRUE(vxtest::WaitUntil([&] {
        return HasOpen(first.pid(), audio) || HasOpen(second.pid(), audio);
    })) << "no show plays the music";
    EXPECT_NE(HasOpen(first.pid(), audio), HasOpen(second.pid(), audio));
    EXPECT_FALSE(first.Ended());
    EXPECT_FALSE(second.Ended());
}

// XScreenSaver's settings program runs `-root --window-id ID` for its preview pane, while the
// daemon's own show may run: the pane shows the pictures, but neither plays the music nor moves
// the saved position on.
TEST_F(HackModeTest, SettingsPreviewPaneShowsPicturesWithoutMusicAndWritesNothing) {
    ShowFolder folder;
    Prepare(folder, {{"CHANGE_SECOND", "1"}, {"READ_FILE_POS", "1"}, {"PRINT_FILENAME", "0"}});
    // Two pictures of one colour each, so a screenshot tells which is shown.
    WriteHalvesBmp(folder.Pictures() + "/a.bmp", 320, 240, Qt::red, Qt::red);
    WriteHalvesBmp(folder.Pictures() + "/b.bmp", 320, 240, Qt::green, Qt::green);
    const std::string ini = vxtest::ReadFile(folder.Path("vellora-dx.ini"));
    const std::string audio = folder.Path("audio.raw");
    Pane pane(Display());
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", pane.id());
    ShowProcess show = folder.Start(Display(), {"-root", "--window-id", hex},
                                    {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio}});
    // Both pictures seen in the pane: the show has moved its position on at least once.
    bool sawRed = false;
    bool sawGreen = false;
    ASSERT_TRUE(vxtest::WaitUntil(
        [&] {
            QImage shot = Grab(Display(), pane.id());
            if (shot.isNull()) return false;
            QRgb middle = shot.pixel(Pane::kWidth / 2, Pane::kHeight / 2);
            sawRed = sawRed || (qRed(middle) > 128 && qGreen(middle) < 64);
            sawGreen = sawGreen || (qGreen(middle) > 128 && qRed(middle) < 64);
            return sawRed && sawGreen;
        },
        std::chrono::seconds(15)))
        << "the pane did not show both pictures (red " << sawRed << ", green " << sawGreen << ")";
    EXPECT_FALSE(HasOpen(show.pid(), audio)) << "the pane opened the audio output";

    kill(show.pid(), SIGTERM);
    ASSERT_TRUE(show.EndsWithin(kEndDeadline)) << "SIGTERM did not end the pane's show";
    EXPECT_EQ(vxtest::ReadFile(folder.Path("vellora-dx.ini")), ini) << "the INI file was written";
    EXPECT_FALSE(std::filesystem::exists(audio)) << "the pane played music";
}

// A daemon starts a show for a new window at each activation and stops it with SIGTERM; without
// a runtime folder the lock files go to the user's private folder, and the windows' locks leave
// nothing behind there: only the music lock (and a global lock) stay.
TEST_F(HackModeTest, ManyActivationsLeaveOnlyTheLastingLocks) {
    ShowFolder folder;
    Prepare(folder);
    vxtest::TempDir tmp;
    for (int activation = 0; activation < 20; ++activation) {
        SCOPED_TRACE("activation " + std::to_string(activation));
        Pane pane(Display());
        const std::map<std::string, std::string> env = {
            {"XDG_RUNTIME_DIR", ""},
            {"TMPDIR", tmp.path()},
            {"XSCREENSAVER_WINDOW", std::to_string(pane.id())}};
        ShowProcess show = folder.Start(Display(), {"-root"}, env);
        ASSERT_TRUE(Drawn(pane.id()));
        kill(show.pid(), SIGTERM);
        ASSERT_TRUE(show.EndsWithin(kEndDeadline));
        EXPECT_EQ(show.ExitStatus(), 1);
    }
    const std::string locks = tmp / ("vellora-dx-" + std::to_string(geteuid()));
    std::vector<std::string> left;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(locks, error))
        left.push_back(entry.path().filename().string());
    ASSERT_FALSE(error) << locks << ": " << error.message();
    std::sort(left.begin(), left.end());
    for (const std::string& name : left)
        EXPECT_TRUE(name == "Vellora-DX-music.lock" || name == "Vellora-DX.lock") << name;
    EXPECT_LE(left.size(), 2U);
    struct stat st {};
    ASSERT_EQ(lstat(locks.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700U);
    // No lock file beside the private folder (other libraries may keep their own files there).
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path()))
        EXPECT_NE(entry.path().filename().string().rfind("Vellora-DX", 0), 0U) << entry.path();
}

TEST_F(HackModeTest, SigtermInTheMiddleOfAWipeEndsTheShow) {
    ShowFolder folder;
    // The wipe brings a 640-column picture in one column a turn: seconds long.
    WriteHalvesBmp(folder.Pictures() + "/a.bmp", 640, 480, Qt::red, Qt::blue);
    folder.WriteIni({{"EFFECT", "1"}, {"PRINT_FILENAME", "0"}});
    Pane pane(Display());
    ShowProcess show = folder.Start(Display(), {"-window-id", std::to_string(pane.id())});
    QImage shot;
    ASSERT_TRUE(vxtest::WaitUntil([&] {
        shot = Grab(Display(), pane.id());
        return !shot.isNull() && HasBrightPixel(shot, QRect(0, 0, 20, Pane::kHeight));
    })) << "the wipe did not start";
    EXPECT_FALSE(HasBrightPixel(shot, QRect(Pane::kWidth - 20, 0, 20, Pane::kHeight)))
        << "the wipe was over before the signal; " << SaveForFailure(shot, "wipe");
    kill(show.pid(), SIGTERM);
    ASSERT_TRUE(show.EndsWithin(kEndDeadline));
    EXPECT_EQ(show.ExitStatus(), 1);
}

// ---- Following the daemon's window as it is resized ------------------------------------------

// The daemon's own background: green, which the show never draws.
constexpr unsigned long kDaemonGreen = 0x00FF00;

bool IsDaemonGreen(QRgb pixel) {
    return qGreen(pixel) > 128 && qRed(pixel) < 96 && qBlue(pixel) < 96;
}
bool IsRed(QRgb pixel) {
    return qRed(pixel) > 128 && qGreen(pixel) < 64 && qBlue(pixel) < 64;
}
bool IsBlue(QRgb pixel) {
    return qBlue(pixel) > 128 && qRed(pixel) < 64 && qGreen(pixel) < 64;
}

// The bounding box of the pixels of a colour.
QRect Box(const QImage& image, bool (*colour)(QRgb)) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (colour(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

bool Near(const QRect& found, const QRectF& wanted) {
    constexpr double kSlack = 3;  // rounding of the frame's pixels and the smooth scaling's edge
    return std::abs(found.left() - wanted.left()) <= kSlack &&
           std::abs(found.top() - wanted.top()) <= kSlack &&
           std::abs(found.right() + 1 - wanted.right()) <= kSlack &&
           std::abs(found.bottom() + 1 - wanted.bottom()) <= kSlack;
}

// What is wrong with the screenshot of the daemon's window of the size; empty when the show
// covers all of it and the 320 x 240 picture (red, then blue) sits centred in the logical frame
// made for that size: 640 x 480 logical pixels at the window's pixels, the wide frame's height
// or the classic frame's width filling it.
std::string WrongWith(const QImage& shot, const QSize& size) {
    if (shot.size() != size) return "no screenshot of that size";
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (IsDaemonGreen(shot.pixel(x, y)))
                return "the daemon's background shows at " + std::to_string(x) + ", " +
                       std::to_string(y);
        }
    }
    const double ratio = std::min(size.width() / 640.0, size.height() / 480.0);
    const QSizeF half(160 * ratio, 240 * ratio);
    const QPointF origin((size.width() - 2 * half.width()) / 2,
                         (size.height() - half.height()) / 2);
    QRect red = Box(shot, IsRed);
    QRect blue = Box(shot, IsBlue);
    if (!Near(red, QRectF(origin, half)) ||
        !Near(blue, QRectF(origin + QPointF(half.width(), 0), half))) {
        std::ostringstream where;
        where << "red at " << red.x() << "," << red.y() << " " << red.width() << "x" << red.height()
              << ", blue at " << blue.x() << "," << blue.y() << " " << blue.width() << "x"
              << blue.height() << "; each half wanted " << half.width() << "x" << half.height()
              << " from " << origin.x() << "," << origin.y();
        return where.str();
    }
    return {};
}

// A daemon resizes its window while the show runs in it (XSecureLock's form: the window in the
// variable, no argument): after each resize the show covers the window again, with the picture
// placed anew for the new frame. Wider and narrower than 4:3, smaller and larger than the start.
TEST(HackModeResizeTest, TheShowFollowsItsWindowThroughResizes) {
    const QSize kSizes[] = {{1800, 1050}, {507, 391},   {1280, 720},  {800, 1000},
                            {1024, 768},  {1600, 1200}, {1920, 1080}, {1280, 960}};
    vxtest::Xvfb server("1920x1200x24");
    ASSERT_TRUE(server.ok());
    ShowFolder folder;
    WriteHalvesBmp(folder.Pictures() + "/a.bmp", 320, 240, Qt::red, Qt::blue);
    folder.WriteIni({{"PRINT_FILENAME", "0"}});
    Pane daemon(server.display(), 0, 1280, 960, kDaemonGreen);
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", daemon.id());
    ShowProcess show = folder.Start(server.display(), {}, {{"XSCREENSAVER_WINDOW", hex}});
    QImage shot;
    std::string wrong;
    auto placed = [&](const QSize& size) {
        return vxtest::WaitUntil([&] {
            shot = Grab(server.display(), daemon.id());
            wrong = WrongWith(shot, size);
            return wrong.empty();
        });
    };
    ASSERT_TRUE(placed(QSize(1280, 960))) << wrong << "; " << SaveForFailure(shot, "hack-start");
    for (const QSize& size : kSizes) {
        daemon.Resize(size.width(), size.height());
        const std::string name = std::to_string(size.width()) + "x" + std::to_string(size.height());
        EXPECT_TRUE(placed(size)) << name << ": " << wrong << "; "
                                  << SaveForFailure(shot, "hack-" + name);
        ASSERT_FALSE(show.EndsWithin(std::chrono::milliseconds(0)))
            << "the show ended on the resize to " << name;
    }
}

// ---- Under XScreenSaver --------------------------------------------------------------------

// XScreenSaver refuses to run display modes as root: as root, it and its commands run as
// `nobody`, in a home folder of their own.
std::vector<std::string> AsDaemonUser(std::vector<std::string> argv) {
    if (getuid() != 0) return argv;
    std::vector<std::string> wrapped = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                        "--clear-groups"};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
}

class XScreenSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access("/usr/bin/xscreensaver", X_OK) != 0) GTEST_SKIP() << "no XScreenSaver";
        ASSERT_TRUE(server_.ok());
        // Two monitors side by side on the one screen, as RandR reports them.
        ASSERT_EQ(Run({"xrandr", "--setmonitor", "left", "1280/339x720/191+0+0", "screen"}), 0);
        ASSERT_EQ(Run({"xrandr", "--setmonitor", "right", "1280/339x720/191+1280+0", "none"}), 0);
        // The daemon's user must reach the program, its INI file and the pictures.
        chmod(dir_.path().c_str(), 0755);
        Prepare();
        std::filesystem::create_directories(dir_ / "home");
        std::ofstream(dir_ / "home/.xscreensaver") << DotFile();
        if (getuid() == 0) Run({"chown", "-R", "65534:65534", dir_.path()});
        daemon_ = vxtest::Spawn(AsDaemonUser({"/usr/bin/xscreensaver", "-no-splash"}), Env());
    }
    void TearDown() override {
        if (daemon_.pid > 0) daemon_.Kill(SIGTERM);
        daemon_.Wait();
    }

    // The daemon's settings file.
    virtual std::string DotFile() const {
        return "mode: one\nselected: 0\nfade: False\nunfade: False\nlock: False\n"
               "splash: False\ntimeout: 60\nprograms: \"Vellora-DX\" " +
               Program() + " -root \\n\n";
    }
    std::string Program() const { return dir_ / "vellora-dx"; }
    void Prepare() {
        std::filesystem::copy_file(VX_BINARY, Program());
        std::filesystem::create_directories(dir_ / "pictures");
        WriteHalvesBmp(dir_ / "pictures/a.bmp", 320, 240, Qt::red, Qt::blue);
        vxtest::WriteToneWav(dir_ / "music/tone.wav", 30.0);
        vxtest::WriteFile(
            dir_ / "vellora-dx.ini",
            "[SYSTEM]\nPICTURE_FOLDER=" + (dir_ / "pictures") +
                "\nCHANGE_SECOND=60\nSOUND_MEDIA=1\nSOUND_FOLDER=" + (dir_ / "music") + "\n");
    }
    std::map<std::string, std::string> Env() const {
        // The program's folder first on the PATH, as an installed copy is.
        return {
            {"DISPLAY", server_.display()}, {"PATH", dir_.path() + ":/usr/local/bin:/usr/bin:/bin"},
            {"HOME", dir_ / "home"},        {"XDG_RUNTIME_DIR", dir_ / "run"},
            {"QT_QPA_PLATFORM", "xcb"},     {"SDL_AUDIODRIVER", "disk"},
            {"SDL_DISKAUDIOFILE", Audio()}};
    }
    std::string Audio() const { return dir_ / "audio.raw"; }
    int Run(const std::vector<std::string>& argv) {
        return vxtest::Spawn({"/bin/sh", "-c", Join(argv) + " >/dev/null 2>&1"},
                             {{"DISPLAY", server_.display()}})
            .Wait();
    }
    int Command(const std::string& what) {
        return vxtest::Spawn(AsDaemonUser({"/usr/bin/xscreensaver-command", what}), Env()).Wait();
    }
    static std::string Join(const std::vector<std::string>& argv) {
        std::string command;
        for (const std::string& arg : argv) command += " '" + arg + "'";
        return command;
    }
    // Our processes, by their program's path.
    std::vector<pid_t> Shows() const {
        std::vector<pid_t> pids;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
            std::string name = entry.path().filename();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            if (std::filesystem::read_symlink(entry.path() / "exe", error) == Program())
                pids.push_back(std::stoi(name));
        }
        return pids;
    }
    bool BothMonitorsShow() {
        QImage shot = Grab(server_.display());
        return !shot.isNull() && HasBrightPixel(shot, QRect(0, 0, 1280, 720)) &&
               HasBrightPixel(shot, QRect(1280, 0, 1280, 720));
    }

    vxtest::Xvfb server_{"2560x720x24"};
    vxtest::TempDir dir_;
    vxtest::Child daemon_;
};

TEST_F(XScreenSaverTest, ShowsOnEveryMonitorWithOneMusicAndLeavesNothingBehind) {
    // The daemon answers commands once it is up.
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Command("-version") == 0; }));
    ASSERT_EQ(Command("-activate"), 0);
    EXPECT_TRUE(vxtest::WaitUntil([&] { return BothMonitorsShow(); }, std::chrono::seconds(3)))
        << "the show did not appear on both monitors; "
        << SaveForFailure(Grab(server_.display()), "xscreensaver");
    std::vector<pid_t> shows = Shows();
    ASSERT_EQ(shows.size(), 2u);
    ASSERT_TRUE(vxtest::WaitUntil([&] {
        return HasOpen(shows[0], Audio()) || HasOpen(shows[1], Audio());
    })) << "no show plays the music";
    EXPECT_NE(HasOpen(shows[0], Audio()), HasOpen(shows[1], Audio()));

    ASSERT_EQ(Command("-deactivate"), 0);
    EXPECT_TRUE(vxtest::WaitUntil([&] { return Shows().empty(); }, std::chrono::seconds(1)))
        << "a show outlived the daemon's stop";
    std::string ini = vxtest::ReadFile(dir_ / "vellora-dx.ini");
    EXPECT_NE(ini.find("PICTURE_FOLDER=" + (dir_ / "pictures") + "\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("READ_FILE_POS=0\n"), std::string::npos) << ini;
}

// The lines the README gives for ~/.xscreensaver, as a reader pastes them: the text between its
// markers, without the indentation of the list item and the code block.
std::string ReadmeLines() {
    const std::string readme = vxtest::ReadFile(std::string(VX_SOURCE_DIR) + "/README.md");
    const std::string begin = "<!-- xscreensaver-lines -->\n";
    const size_t start = readme.find(begin);
    const size_t end = readme.find("<!-- end-xscreensaver-lines -->");
    if (start == std::string::npos || end == std::string::npos || end < start) return {};
    std::istringstream block(readme.substr(start + begin.size(), end - start - begin.size()));
    std::string lines;
    for (std::string line; std::getline(block, line);) {
        const size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos) lines += line.substr(first);
        lines += "\n";
    }
    return lines;
}

// A user's file as the settings program leaves it (other display modes, another mode), with
// the README's lines put at its end as the README says.
class XScreenSaverReadmeTest : public XScreenSaverTest {
protected:
    std::string DotFile() const override {
        return "fade: False\nunfade: False\nlock: False\nsplash: False\ntimeout: 60\n"
               "mode: random\nselected: 1\n"
               "programs:\t\t\t\t\t\t\t\t\\\n"
               "  \"Nothing\"  no-such-hack -root\t\t\t\t\\n\\\n"
               "  \"Nothing else\"  no-such-hack-either -root\t\t\\n\n"
               "\n" +
               ReadmeLines();
    }
};

TEST_F(XScreenSaverReadmeTest, TheReadmesLinesAtTheEndOfTheFileRunTheShow) {
    ASSERT_NE(ReadmeLines().find("programs:"), std::string::npos) << "no lines in the README";
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Command("-version") == 0; }));
    ASSERT_EQ(Command("-activate"), 0);
    EXPECT_TRUE(vxtest::WaitUntil([&] { return BothMonitorsShow(); }, std::chrono::seconds(10)))
        << "the show did not appear; " << SaveForFailure(Grab(server_.display()), "readme") << "\n"
        << DotFile();
    EXPECT_FALSE(Shows().empty()) << "XScreenSaver did not run the program";
}

}  // namespace
}  // namespace vxe2e
