/*
 * Runs the real program in a temporary folder against an X server and observes it from outside for
 * end-to-end tests. ShowFolder writes the INI file and spawns the copied binary, and hands back a
 * ShowProcess that owns the child's pid and reaps or kills it. ShowTest builds one XServer per
 * suite; that server keeps its own connection open. Each free helper opens a fresh connection
 * through OpenDisplay, asks one question and closes it. Screenshots come back as QImage, and
 * windows are matched as viewable top-level windows titled "Vellora-DX".
 */
#include "e2e/show_fixture.h"

#include <signal.h>
#include <sys/wait.h>

#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Xlib after Qt: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vxe2e {
namespace {

// A failed request (a window gone or not mapped) is an answer, not a reason to end the tests.
int IgnoreXError(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0;
}

// Lets unique_ptr close the connection on every return path; the null pointer of a failed
// XOpenDisplay is skipped.
struct DisplayCloser {
    void operator()(Display* display) const {
        if (display != nullptr) XCloseDisplay(display);
    }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

DisplayPtr OpenDisplay(const std::string& name) {
    // XSetErrorHandler is process-wide, so installing it once covers every connection opened
    // afterwards, Pane's and the server keeper's included.
    static bool handlerSet = false;
    if (!handlerSet) {
        XSetErrorHandler(IgnoreXError);
        handlerSet = true;
    }
    return DisplayPtr(XOpenDisplay(name.c_str()));
}

// Counts the trailing zero bits of a channel mask: a red_mask of 0xFF0000 gives 16, so (pixel &
// mask) >> 16 is the red value 0..255; a zero mask gives 0.
int Shift(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

ShowProcess::~ShowProcess() {
    // Only a process not yet reaped by EndsWithin is killed, and waitpid then reaps it; a default
    // or moved-from object has pid -1 and does nothing.
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

ShowProcess::ShowProcess(ShowProcess&& other) noexcept {
    *this = std::move(other);
}

// Swapping hands the target's old state to the source, whose destructor then kills that old
// process; assigning over a default object hands back pid -1, so nothing is killed.
ShowProcess& ShowProcess::operator=(ShowProcess&& other) noexcept {
    std::swap(pid_, other.pid_);
    std::swap(ended_, other.ended_);
    std::swap(status_, other.status_);
    std::swap(started_, other.started_);
    return *this;
}

bool ShowProcess::EndsWithin(std::chrono::milliseconds deadline) {
    if (pid_ <= 0) return false;
    // waitpid with WNOHANG returns the pid only once the child has ended; ended_ caches this,
    // because a second waitpid on a reaped child would fail and read as still running.
    return vxtest::WaitUntil(
        [&] {
            if (ended_) return true;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
            ended_ = true;
            // A normal exit yields its code; an end by a signal yields -1.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        },
        deadline);
}

std::chrono::milliseconds ShowProcess::Age() const {
    // started_ is set when the object is constructed, just after Spawn returns in Start, and moves
    // carry it across.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 started_);
}

ShowFolder::ShowFolder() {
    vxtest::MakeDirs(Pictures());
    // The copy sits in the same folder as vellora-dx.ini, which WriteIni and IniValue use.
    std::filesystem::copy_file(VX_BINARY, dir_ / "vellora-dx");
    std::filesystem::create_directory(dir_ / "run");
    // The XDG runtime directory is expected to be private to its owner (0700).
    std::filesystem::permissions(dir_ / "run", std::filesystem::perms::owner_all);
}

void ShowFolder::WriteIni(const std::map<std::string, std::string>& keys) {
    std::map<std::string, std::string> all{
        {"PICTURE_FOLDER", Pictures()},
        {"DISPLAY_FILE_KIND", "6"},
        {"DISPLAY_ORDER", "0"},
        {"SOUND_MEDIA", "0"},
        {"EFFECT", "0"},
        {"CHANGE_SECOND", "60"},
    };
    std::string display;
    for (const auto& [key, value] : keys) {
        // A key such as "DISPLAY.MODE" loses its 8-character prefix and is written as "MODE=value"
        // under [DISPLAY]; every other key overrides or adds to the defaults.
        if (key.rfind("DISPLAY.", 0) == 0)
            display += key.substr(8) + "=" + value + "\n";
        else
            all[key] = value;
    }
    std::string text = "[SYSTEM]\n";
    // std::map iterates in key order, so the lines come out sorted: {"EFFECT","2"} with
    // {"DISPLAY.X","1"} gives "[SYSTEM]\n...EFFECT=2\n...[DISPLAY]\nX=1\n".
    for (const auto& [key, value] : all) text += key + "=" + value + "\n";
    if (!display.empty()) text += "[DISPLAY]\n" + display;
    vxtest::WriteFile(dir_ / "vellora-dx.ini", text);
}

std::string ShowFolder::IniValue(const std::string& key) const {
    std::istringstream lines(vxtest::ReadFile(dir_ / "vellora-dx.ini"));
    std::string line;
    // Sections are ignored: the first line in the file starting with "key=" wins, and a present
    // key with an empty value also returns "".
    while (std::getline(lines, line)) {
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return {};
}

ShowProcess ShowFolder::Start(const std::string& display, const std::vector<std::string>& args,
                              const std::map<std::string, std::string>& env,
                              const std::string& stderrPath) {
    std::vector<std::string> argv{dir_ / "vellora-dx"};
    // The shell only redirects and then becomes the program, which keeps its process id.
    if (!stderrPath.empty())
        argv = {"/bin/sh", "-c", "exec \"$@\" 2>'" + stderrPath + "'", "sh", dir_ / "vellora-dx"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::map<std::string, std::string> variables = {{"DISPLAY", display},
                                                    {"QT_QPA_PLATFORM", "xcb"},
                                                    {"SDL_AUDIODRIVER", "dummy"},
                                                    {"XDG_RUNTIME_DIR", dir_ / "run"}};
    // In the sanitizer build the leak checker would add its list of suppressions to standard
    // error, which the tests read as the program's own.
    if (const char* lsan = std::getenv("LSAN_OPTIONS"); lsan != nullptr && lsan[0] != '\0')
        variables["LSAN_OPTIONS"] = std::string(lsan) + ":print_suppressions=0";
    // Entries of env are applied last, so they replace the defaults above, LSAN_OPTIONS included.
    for (const auto& [name, value] : env) variables[name] = value;
    // Only the pid is kept; the returned ShowProcess takes over reaping or killing it.
    return ShowProcess(vxtest::Spawn(argv, variables).pid);
}

Pane::Pane(const std::string& name, int x, int width, int height, unsigned long background)
    : display_(XOpenDisplay(name.c_str())) {
    auto* display = static_cast<::Display*>(display_);
    if (display == nullptr) return;
    int screen = DefaultScreen(display);
    // The servers of the tests have 24-bit true colour: a pixel value is its 0xRRGGBB.
    window_ = XCreateSimpleWindow(display, RootWindow(display, screen), x, 0,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                  BlackPixel(display, screen),
                                  background != 0 ? background : BlackPixel(display, screen));
    XMapWindow(display, window_);
    // XSync waits until the server has created and mapped the window, so it exists when the
    // constructor returns.
    XSync(display, False);
}

void Pane::Resize(int width, int height) {
    if (display_ == nullptr || window_ == 0) return;
    XResizeWindow(static_cast<::Display*>(display_), window_, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    XSync(static_cast<::Display*>(display_), False);
}

Pane::~Pane() {
    Destroy();
    if (display_ != nullptr) XCloseDisplay(static_cast<::Display*>(display_));
}

// Zeroing window_ makes a second Destroy and the destructor skip the window.
void Pane::Destroy() {
    if (display_ == nullptr || window_ == 0) return;
    XDestroyWindow(static_cast<::Display*>(display_), window_);
    XSync(static_cast<::Display*>(display_), False);
    window_ = 0;
}

XServer::XServer(const std::string& screen) : server_(screen) {
    if (!server_.ok()) return;
    // Retries until Xvfb accepts a connection; each failed attempt yields null, so nothing leaks,
    // and the accepted one is released into keeper_ and closed in the destructor.
    vxtest::WaitUntil([&] {
        keeper_ = OpenDisplay(server_.display()).release();
        return keeper_ != nullptr;
    });
}

XServer::~XServer() {
    if (keeper_ != nullptr) XCloseDisplay(static_cast<Display*>(keeper_));
}

XServer* ShowTest::server_ = nullptr;

bool ShowTest::Drawn(unsigned long window) {
    return vxtest::WaitUntil(
        [&] {
            // A null image from an unmapped window counts as not drawn; brightness above the
            // default level 24 counts as drawn.
            QImage shot = Grab(Display(), window);
            return !shot.isNull() && HasBrightPixel(shot, shot.rect());
        },
        std::chrono::seconds(10));
}

void ShowTest::SetUpTestSuite() {
    server_ = new XServer(Screen());
}

void ShowTest::TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
}

void ShowTest::SetUp() {
    // If Xvfb failed to start, every test of the suite stops here instead of failing later on a
    // dead display.
    ASSERT_TRUE(server_ != nullptr && server_->ok()) << "no X server";
}

QImage Grab(const std::string& name, unsigned long window) {
    DisplayPtr display = OpenDisplay(name);
    if (!display) return {};
    Window target = window != 0 ? window : DefaultRootWindow(display.get());
    XWindowAttributes attributes{};
    // XGetImage fails on a window that is not viewable, so such a window yields a null image
    // instead.
    if (XGetWindowAttributes(display.get(), target, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
        return {};
    }
    XImage* image = XGetImage(display.get(), target, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    QImage result(image->width, image->height, QImage::Format_RGB32);
    int redShift = Shift(image->red_mask);
    int greenShift = Shift(image->green_mask);
    int blueShift = Shift(image->blue_mask);
    for (int y = 0; y < image->height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < image->width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            // With 24-bit true colour, pixel 0x336699 and masks 0xFF0000/0xFF00/0xFF give
            // qRgb(0x33, 0x66, 0x99).
            row[x] = qRgb(static_cast<int>((pixel & image->red_mask) >> redShift),
                          static_cast<int>((pixel & image->green_mask) >> greenShift),
                          static_cast<int>((pixel & image->blue_mask) >> blueShift));
        }
    }
    XDestroyImage(image);
    return result;
}

bool HasBrightPixel(const QImage& image, const QRect& area, int level) {
    // Strictly greater: level 0 is passed by any pixel with a nonzero channel.
    return Brightest(image, area) > level;
}

int Brightest(const QImage& image, const QRect& area) {
    int best = 0;
    // The area is clipped to the image; an empty intersection leaves the loops unrun and returns
    // 0. Each pixel contributes its highest channel, so (10, 200, 30) counts as 200.
    QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            QRgb pixel = image.pixel(x, y);
            best = std::max({best, qRed(pixel), qGreen(pixel), qBlue(pixel)});
        }
    }
    return best;
}

std::string SaveForFailure(const QImage& image, const std::string& name) {
    std::string path =
        (std::filesystem::temp_directory_path() / ("vx-e2e-" + name + ".png")).string();
    if (image.isNull() || !image.save(QString::fromStdString(path)))
        return "(no image: " + name + ")";
    return path;
}

int XDoTool(const std::string& display, const std::vector<std::string>& args) {
    std::string command = "exec /usr/bin/xdotool";
    // Each argument is single-quoted for the shell, and exec replaces the shell so the status
    // returned is xdotool's.
    for (const std::string& arg : args) command += " '" + arg + "'";
    return vxtest::Spawn({"/bin/sh", "-c", command + " >/dev/null 2>&1"}, {{"DISPLAY", display}})
        .Wait();
}

std::vector<QRect> ShowWindowRects(const std::string& name) {
    std::vector<QRect> rects;
    DisplayPtr display = OpenDisplay(name);
    if (!display) return rects;
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display.get(), DefaultRootWindow(display.get()), &rootReturn, &parent, &children,
                   &count) == 0)
        return rects;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        char* title = nullptr;
        // XFetchName returns 0 for a window without a name and allocates nothing, so skipping it
        // leaves nothing to free.
        if (XGetWindowAttributes(display.get(), children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable ||
            XFetchName(display.get(), children[i], &title) == 0)
            continue;
        if (std::string(title) == "Vellora-DX")
            rects.emplace_back(attributes.x, attributes.y, attributes.width, attributes.height);
        XFree(title);
    }
    if (children != nullptr) XFree(children);
    return rects;
}

unsigned long FindShowWindow(const std::string& name) {
    DisplayPtr display = OpenDisplay(name);
    if (!display) return 0;
    Window root = DefaultRootWindow(display.get());
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    unsigned long found = 0;
    if (XQueryTree(display.get(), root, &rootReturn, &parent, &children, &count) == 0) return 0;
    // XQueryTree lists children bottom-most first, so the lowest matching window is returned.
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes{};
        char* title = nullptr;
        if (XGetWindowAttributes(display.get(), children[i], &attributes) == 0) continue;
        if (attributes.map_state == IsViewable &&
            XFetchName(display.get(), children[i], &title) != 0) {
            if (std::string(title) == "Vellora-DX") found = children[i];
            XFree(title);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

bool MovePointer(const std::string& name, int x, int y) {
    // xdotool's own --sync never returns when the pointer is already there.
    if (XDoTool(name, {"mousemove", std::to_string(x), std::to_string(y)}) != 0) return false;
    DisplayPtr display = OpenDisplay(name);
    if (!display) return false;
    return vxtest::WaitUntil([&] {
        Window root = 0;
        Window child = 0;
        int rootX = -1;
        int rootY = -1;
        int winX = 0;
        int winY = 0;
        unsigned int mask = 0;
        XQueryPointer(display.get(), DefaultRootWindow(display.get()), &root, &child, &rootX,
                      &rootY, &winX, &winY, &mask);
        // rootX and rootY start at -1, so a query that fills nothing never counts as arrival at a
        // non-negative target.
        return rootX == x && rootY == y;
    });
}

unsigned long FocusedWindow(const std::string& name) {
    DisplayPtr display = OpenDisplay(name);
    if (!display) return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display.get(), &focus, &revert);
    // None is 0 and PointerRoot is 1, so both read as no focused window.
    return focus > PointerRoot ? focus : 0;
}

void FocusWindow(const std::string& name, unsigned long window) {
    DisplayPtr display = OpenDisplay(name);
    if (!display) return;
    XSetInputFocus(display.get(), window, RevertToParent, CurrentTime);
    // XSync makes the focus change take effect before the connection closes and the caller goes
    // on.
    XSync(display.get(), False);
}

unsigned long FirstChild(const std::string& name, unsigned long window) {
    DisplayPtr display = OpenDisplay(name);
    if (!display) return 0;
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display.get(), window, &rootReturn, &parent, &children, &count) == 0) return 0;
    // Children come in stacking order, so this is the bottom-most child.
    unsigned long first = count > 0 ? children[0] : 0;
    if (children != nullptr) XFree(children);
    return first;
}

void WriteHalvesBmp(const std::string& path, int width, int height, QColor left, QColor right) {
    QImage image(width, height, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, left);
    // The right half takes the odd column: a width of 5 gives 2 columns on the left and 3 on the
    // right, and together they cover every pixel of the image.
    painter.fillRect(width / 2, 0, width - width / 2, height, right);
    // The painter must stop drawing on the image before it is saved.
    painter.end();
    // A fatal assertion here returns only from this function; callers must check for it
    // themselves.
    ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP")) << path;
}

std::vector<std::string> MessageLines(const std::string& path) {
    std::vector<std::string> lines;
    std::string text = vxtest::ReadFile(path);
    // Splits on '\n' only; a last line without a newline is still read, and an empty file gives no
    // lines.
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.rfind("vellora-dx: ", 0) == 0) lines.push_back(line);
    }
    return lines;
}

}  // namespace vxe2e
