#include "host/run_mode.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "core/vinfo.h"
#include "platform/system.h"
#include "platform/window.h"

int IsCmdOption(const char* lpszArg, const char* lpszLetter) {
    if (lpszArg == nullptr || lpszLetter == nullptr) return 0;
    if (*lpszArg == '-' || *lpszArg == '/') ++lpszArg;
    if (*lpszArg == '\0' || *lpszLetter == '\0') return 0;
    unsigned char a = static_cast<unsigned char>(*lpszArg);
    unsigned char b = static_cast<unsigned char>(*lpszLetter);
    if (a >= 0x80 || b >= 0x80) return a == b ? 1 : 0;
    return std::tolower(a) == std::tolower(b) ? 1 : 0;
}

int GetRunMode(int argc, char** argv) {
    struct ModeLetter {
        const char* letter;
        int mode;
        const char* trace;
    };
    static const ModeLetter kModes[] = {
        {"c", MODE_CONFIG, "CONFIG MODE\n"},
        {"p", MODE_PREVIEW, "PREVIEW MODE\n"},
        {"s", MODE_SCREENSAVER, "NORMAL SCREENSAVER MODE\n"},
    };
    if (argc <= 1) {
        platform::system::DebugOutput("CONFIG MODE\n");
        return MODE_CONFIG;
    }
    for (const ModeLetter& entry : kModes) {
        if (IsCmdOption(argv[1], entry.letter)) {
            platform::system::DebugOutput(entry.trace);
            return entry.mode;
        }
    }
    return MODE_OTHER;
}

namespace {
// A window id in decimal, or hexadecimal with a 0x prefix; anything else reads as 0.
unsigned long ReadWindowId(const char* text) {
    if (text == nullptr) return 0;
    int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text += 2;
        base = 16;
    }
    if (!std::isxdigit(static_cast<unsigned char>(text[0])) ||
        (base == 10 && !std::isdigit(static_cast<unsigned char>(text[0])))) {
        return 0;
    }
    return std::strtoul(text, nullptr, base);
}

unsigned long DaemonWindow() {
    return ReadWindowId(std::getenv("XSCREENSAVER_WINDOW"));
}
}  // namespace

unsigned long GetPreviewParent(int argc, char** argv) {
    return argc > 2 ? ReadWindowId(argv[2]) : 0;
}

namespace {
// The index of the first -window-id or --window-id anywhere on the line; 0 when there is none.
int ExplicitWindowArg(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        const std::string arg = argv[i];
        if (arg == "-window-id" || arg == "--window-id") return i;
    }
    return 0;
}
}  // namespace

int IsHackArgument(const char* lpszArg) {
    if (lpszArg == nullptr) return 0;
    const std::string arg = lpszArg;
    return arg == "-root" || arg == "--root" || arg == "-window-id" || arg == "--window-id";
}

int GetHackWindow(int argc, char** argv, unsigned long* lpWindow, int* lpbPane) {
    *lpWindow = 0;
    if (lpbPane != nullptr) *lpbPane = 0;
    const std::string first = argc > 1 && argv[1] != nullptr ? argv[1] : "";
    const int nWindowArg = ExplicitWindowArg(argc, argv);
    if (argc <= 1) {
        *lpWindow = DaemonWindow();
    } else if (nWindowArg != 0) {
        // Daemons name their window in $XSCREENSAVER_WINDOW; a window on the command line is a
        // settings program's preview pane (XScreenSaver's puts -root before it), never the
        // daemon's real run, even when its id cannot be read.
        *lpWindow = nWindowArg + 1 < argc ? ReadWindowId(argv[nWindowArg + 1]) : 0;
        if (lpbPane != nullptr) *lpbPane = *lpWindow != 0 ? 1 : 0;
    } else if (first == "-root" || first == "--root") {
        *lpWindow = DaemonWindow();
        if (*lpWindow == 0) *lpWindow = platform::window::RootWindowId();
    }
    if (*lpWindow == 0) return 0;
    platform::system::DebugOutput("HACK MODE\n");
    return 1;
}
