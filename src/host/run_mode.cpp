#include "host/run_mode.h"

#include <cctype>
#include <cstdlib>

#include "core/vinfo.h"
#include "platform/system.h"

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

unsigned long GetPreviewParent(int argc, char** argv) {
    if (argc <= 2 || argv[2] == nullptr) return 0;
    const char* text = argv[2];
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
