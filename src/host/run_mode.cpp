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

int GetHackWindow(int argc, char** argv, unsigned long* lpWindow) {
    *lpWindow = 0;
    const std::string first = argc > 1 && argv[1] != nullptr ? argv[1] : "";
    if (argc <= 1) {
        *lpWindow = DaemonWindow();
    } else if (first == "-root" || first == "--root") {
        *lpWindow = DaemonWindow();
        if (*lpWindow == 0) *lpWindow = platform::window::RootWindowId();
    } else if (first == "-window-id" || first == "--window-id") {
        *lpWindow = argc > 2 ? ReadWindowId(argv[2]) : 0;
    }
    if (*lpWindow == 0) return 0;
    platform::system::DebugOutput("HACK MODE\n");
    return 1;
}
