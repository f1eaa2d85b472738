// The show of the real program under an X server the tests start: a temporary folder with a copy
// of the binary, its INI file and a picture folder; the running process; screenshots read back
// from the server; input sent with xdotool.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/xvfb.h"

namespace vxe2e {

// How long a test waits for the program to end once told to: the program's own end must come
// within 1 s, and the deadline leaves room for the window system, the scheduler and the
// sanitizer build.
constexpr std::chrono::seconds kEndDeadline{2};

// The process of one show. Unlike vxtest::Child, waiting with a deadline that passes leaves it
// running, so a test can check that something did not end it.
class ShowProcess {
public:
    ShowProcess() = default;
    explicit ShowProcess(pid_t pid) : pid_(pid) {}
    ~ShowProcess();
    ShowProcess(ShowProcess&& other) noexcept;
    ShowProcess& operator=(ShowProcess&& other) noexcept;

    // True once the process has ended, polling until the deadline.
    bool EndsWithin(std::chrono::milliseconds deadline);
    pid_t pid() const { return pid_; }
    // Its exit status once ended (-1 for a signal or while still running).
    int ExitStatus() const { return status_; }
    bool Ended() const { return ended_; }
    // Time since it was started.
    std::chrono::milliseconds Age() const;

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = -1;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// A folder holding a copy of the program, its INI file and a picture folder `pictures/`.
class ShowFolder {
public:
    ShowFolder();
    std::string Pictures() const { return dir_ / "pictures"; }
    std::string Path(const std::string& name) const { return dir_ / name; }
    // Writes the [SYSTEM] section: the keys given over these defaults: the picture folder, every
    // picture kind, name order, no music, the plain change, a long hold. Keys named
    // "DISPLAY.<key>" go to the [DISPLAY] section instead.
    void WriteIni(const std::map<std::string, std::string>& keys);
    // The value of a key of the INI file, empty when absent.
    std::string IniValue(const std::string& key) const;
    // Runs the copy with the arguments on the display (xcb platform, its own runtime folder,
    // the dummy audio driver; `env` adds to or replaces these). With `stderrPath`, its
    // standard error goes to that file.
    ShowProcess Start(const std::string& display, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env = {},
                      const std::string& stderrPath = "");

private:
    vxtest::TempDir dir_;
};

// An Xvfb server that stays up between shows (it runs with -noreset, so it never resets when its
// last client goes). It is ok() once a connection of the test's own has been accepted; that
// connection stays open for the life of the server.
class XServer {
public:
    explicit XServer(const std::string& screen);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    bool ok() const { return keeper_ != nullptr; }
    const std::string& display() const { return server_.display(); }

private:
    vxtest::Xvfb server_;
    void* keeper_ = nullptr;
};

// One Xvfb server shared by the tests of a suite.
class ShowTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    static const std::string& Display() { return server_->display(); }
    static std::string Screen() { return "1024x768x24"; }
    // Waits until the window shows something but black.
    static bool Drawn(unsigned long window);

private:
    static XServer* server_;
};

// A mapped top-level window at (x, 0), 320 x 240 unless told, standing in for another program's
// pane that holds a preview or for a screen-saver daemon's window; its background is black unless
// told (as 0xRRGGBB); destroyed with the object or by Destroy().
class Pane {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    explicit Pane(const std::string& display, int x = 0, int width = kWidth, int height = kHeight,
                  unsigned long background = 0);
    ~Pane();
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;
    unsigned long id() const { return window_; }
    // Resizes the window as its owner would, and waits until the server has done it.
    void Resize(int width, int height);
    void Destroy();

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
};

// The content of a window (0: the root window) as the server shows it; null when it cannot be
// read (a window that is not mapped).
QImage Grab(const std::string& display, unsigned long window = 0);
// True when some pixel of the rectangle of the image is brighter than `level` in any channel.
bool HasBrightPixel(const QImage& image, const QRect& area, int level = 24);
// The highest channel value found in the rectangle.
int Brightest(const QImage& image, const QRect& area);
// Saves the image under the temporary folder for a failure message; its path.
std::string SaveForFailure(const QImage& image, const std::string& name);

// The lines of a file (a show's standard error) that begin "vellora-dx: ".
std::vector<std::string> MessageLines(const std::string& path);

// Runs xdotool on the display, quietly; its exit status.
int XDoTool(const std::string& display, const std::vector<std::string>& args);
// The id of the visible top-level window titled "Vellora-DX", 0 when there is none.
unsigned long FindShowWindow(const std::string& display);
// Where every visible top-level window titled "Vellora-DX" lies on the screen.
std::vector<QRect> ShowWindowRects(const std::string& display);

// Moves the pointer with xdotool and waits until the server has it there.
bool MovePointer(const std::string& display, int x, int y);
// The window that has the keyboard focus, 0 for none.
unsigned long FocusedWindow(const std::string& display);
// Focuses the window (as a window manager would on a click), synchronously.
void FocusWindow(const std::string& display, unsigned long window);
// The first child window of the window, 0 when it has none.
unsigned long FirstChild(const std::string& display, unsigned long window);

// A picture of two halves (left and right) written as a 24-bit BMP.
void WriteHalvesBmp(const std::string& path, int width, int height, QColor left, QColor right);

}  // namespace vxe2e
