/*
 * Checks the command-line readers in isolation. GetRunMode picks the run mode from the first
 * argument. IsCmdOption matches one option letter. GetPreviewParent reads the number after /p.
 * GetHackWindow combines -root, --window-id and $XSCREENSAVER_WINDOW into a window and a pane
 * flag. IsSmallPreview judges the shared VINFO's mode and size. Each test builds a
 * nullptr-terminated argv with the program name first, as main receives it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/vinfo.h"
#include "host/run_mode.h"
#include "platform/window.h"
#include "support/test_support.h"

namespace {

// One table row: the arguments, and the MODE_ value GetRunMode must return for them.
struct ModeCase {
    std::vector<std::string> args;  // after the program name
    int mode;
};

// The pointers in argv point into the strings held by `all`, so `all` must outlive the call. argc
// counts the program name but not the terminator: {"/p", "123"} gives argc 3.
int ModeOf(const std::vector<std::string>& args) {
    std::vector<std::string> all{"vellora-dx"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    return GetRunMode(static_cast<int>(all.size()), argv.data());
}

// An empty line means MODE_CONFIG. Only the first letter of the first argument counts, after at
// most one '/' or '-', in either case. {"s", "/c"} is a screensaver run because "/c" comes second,
// and "//s" is MODE_OTHER because only one prefix is skipped.
TEST(RunMode, FirstLetterOfTheFirstArgumentDecides) {
    const ModeCase cases[] = {
        {{}, MODE_CONFIG},
        {{"/c"}, MODE_CONFIG},
        {{"-C"}, MODE_CONFIG},
        {{"c"}, MODE_CONFIG},
        {{"/configure"}, MODE_CONFIG},
        {{"/c:1234"}, MODE_CONFIG},
        {{"/p", "123"}, MODE_PREVIEW},
        {{"P"}, MODE_PREVIEW},
        {{"/s"}, MODE_SCREENSAVER},
        {{"/S"}, MODE_SCREENSAVER},
        {{"-s"}, MODE_SCREENSAVER},
        {{"/screen"}, MODE_SCREENSAVER},
        {{"s", "/c"}, MODE_SCREENSAVER},
        {{"/x"}, MODE_OTHER},
        {{"x"}, MODE_OTHER},
        {{"/"}, MODE_OTHER},
        {{""}, MODE_OTHER},
        {{"//s"}, MODE_OTHER},
        {{"あ"}, MODE_OTHER},
    };
    for (const ModeCase& c : cases) {
        std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(ModeOf(c.args), c.mode) << "first argument " << shown;
    }
}

// The match is 1 when the character after at most one leading '/' or '-' equals the letter in
// either case; anything after it is ignored ("/c:1234"). "-/c" skips only the '-', so it sees '/',
// and "/" or "" has no letter at all.
TEST(RunMode, IsCmdOptionSkipsOnePrefixAndIgnoresCase) {
    struct Case {
        const char* arg;
        const char* letter;
        int match;
    } cases[] = {
        {"/c:1234", "c", 1}, {"-C", "c", 1},  {"s", "S", 1},  {"/", "c", 0},
        {"", "c", 0},        {"-/c", "c", 0}, {"/p", "c", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(IsCmdOption(c.arg, c.letter), c.match) << c.arg;
}

// The parent is read as decimal or 0x hexadecimal and stops at the first other character ("77abc"
// gives 77). A missing, unreadable, negative or bare "0x" value gives 0.
TEST(RunMode, PreviewParentReadings) {
    struct Case {
        std::vector<std::string> args;
        unsigned long parent;
    } cases[] = {
        {{"/p", "0"}, 0}, {{"/p", "abc"}, 0}, {{"/p", "123"}, 123}, {{"/p", "0x1a"}, 26},
        {{"/p"}, 0},      {{"/p", "-5"}, 0},  {{"/p", "0x"}, 0},    {{"/p", "77abc"}, 77},
    };
    for (Case& c : cases) {
        std::vector<std::string> all{"vellora-dx"};
        all.insert(all.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Names the value after /p in a failure message, or "(missing)" when the line ends at /p.
        std::string shown = c.args.size() > 1 ? c.args[1] : "(missing)";
        EXPECT_EQ(GetPreviewParent(static_cast<int>(all.size()), argv.data()), c.parent) << shown;
    }
}

// Without a display -root finds no root window; with $XSCREENSAVER_WINDOW it needs none.
// Runs the hack-mode parser on the arguments (after the program's name) with
// $XSCREENSAVER_WINDOW set to `variable` (nullptr: unset); its answer, the window and the pane.
struct HackParse {
    // GetHackWindow's return value, 1 for hack mode.
    int bHack;
    unsigned long window;
    // Set to 1 when the window came from --window-id, making it a preview pane.
    int bPane;
};
// The ScopedEnv restores the variable when the call returns. window and bPane start at 99, so a
// case expecting window 0 also proves GetHackWindow wrote 0 rather than leaving the field
// untouched.
HackParse ParseHackLine(const std::vector<std::string>& args, const char* variable) {
    vxtest::ScopedEnv daemonWindow("XSCREENSAVER_WINDOW", variable);
    std::vector<std::string> all{"vellora-dx"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    HackParse parse{0, 99, 99};
    parse.bHack =
        GetHackWindow(static_cast<int>(all.size()), argv.data(), &parse.window, &parse.bPane);
    return parse;
}

// -root, --root or no argument at all take the window from the variable, in decimal or hex. An id
// given with -window-id wins over the variable (77 over 5). An empty variable, a missing or
// unreadable id, and other arguments ("/s", "-r", "-rooted") give no hack mode.
TEST(RunMode, HackModeCommandLines) {
    struct Case {
        std::vector<std::string> args;
        const char* variable;  // $XSCREENSAVER_WINDOW, nullptr: unset
        unsigned long window;  // 0: no hack mode
    } cases[] = {
        {{"-root"}, "0x2a", 42},
        {{"--root"}, "42", 42},
        {{"-window-id", "0x10"}, nullptr, 16},
        {{"--window-id", "77"}, "5", 77},
        {{}, "0x2a", 42},
        {{}, nullptr, 0},
        {{}, "", 0},
        {{"-window-id"}, nullptr, 0},
        {{"-window-id", "x"}, nullptr, 0},
        {{"/s"}, "0x2a", 0},
        {{"-r"}, "0x2a", 0},
        {{"-rooted"}, "0x2a", 0},
    };
    for (const Case& c : cases) {
        HackParse parse = ParseHackLine(c.args, c.variable);
        std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(parse.bHack, c.window != 0 ? 1 : 0) << shown;
        EXPECT_EQ(parse.window, c.window) << shown;
    }
}

// A settings program runs its preview pane as `-root --window-id ID`: a window on the command
// line anywhere is a pane (no music, nothing written), whatever -root and the variable say; the
// daemon's own run names its window by -root and the variable alone.
TEST(RunMode, ExplicitWindowIdIsAPreviewPaneAnywhereOnTheLine) {
    // Read from the live display; if it returns 0 (no display), the last case expects no hack
    // mode.
    const unsigned long root = platform::window::RootWindowId();
    struct Case {
        std::vector<std::string> args;
        const char* variable;  // $XSCREENSAVER_WINDOW, nullptr: unset
        unsigned long window;  // 0: no hack mode
        int pane;
    } cases[] = {
        {{"-root", "--window-id", "0x200E23"}, nullptr, 0x200E23, 1},
        {{"-root", "--window-id", "0x200E23"}, "0x2a", 0x200E23, 1},
        {{"--root", "-window-id", "77"}, nullptr, 77, 1},
        {{"--window-id", "0x10"}, nullptr, 16, 1},
        {{"-window-id", "99"}, "0x2a", 99, 1},
        {{"-root", "--window-id", "x"}, "0x2a", 0, 0},
        {{"-root"}, "0x2a", 42, 0},
        {{"--root"}, "42", 42, 0},
        {{}, "0x2a", 42, 0},
        {{"-root"}, nullptr, root, 0},
    };
    // Each failure message shows the whole line plus the variable, since here the answer depends
    // on both.
    for (const Case& c : cases) {
        HackParse parse = ParseHackLine(c.args, c.variable);
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        shown += c.variable != nullptr ? std::string("XSCREENSAVER_WINDOW=") + c.variable : "";
        EXPECT_EQ(parse.bHack, c.window != 0 ? 1 : 0) << shown;
        EXPECT_EQ(parse.window, c.window) << shown;
        EXPECT_EQ(parse.bPane, c.pane) << shown;
    }
}

// Small needs MODE_PREVIEW with width and height both below 200, so 200x150 and 150x200 are not
// small. Size never counts in other modes.
TEST(RunMode, SmallPreviewIsBelow200BothWays) {
    struct Case {
        int mode;
        int width;
        int height;
        int small;
    } cases[] = {
        {MODE_PREVIEW, 152, 112, 1}, {MODE_PREVIEW, 199, 199, 1},     {MODE_PREVIEW, 200, 150, 0},
        {MODE_PREVIEW, 150, 200, 0}, {MODE_SCREENSAVER, 100, 100, 0},
    };
    for (const Case& c : cases) {
        // The VINFO is shared state, reset for each case and again after the loop so that no later
        // test sees these values.
        InitVInfo();
        GetVInfo()->nRunMode = c.mode;
        GetVInfo()->nScrnWidth = c.width;
        GetVInfo()->nScrnHeight = c.height;
        EXPECT_EQ(IsSmallPreview(), c.small) << c.width << "x" << c.height;
    }
    InitVInfo();
}

}  // namespace
