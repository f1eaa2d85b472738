// The M3U reader over any play list: every entry is taken until the list gives no more. Each
// entry, as a message would show it, is one line of well-formed UTF-8 without control bytes.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/vinfo.h"
#include "fuzz_support.h"
#include "music/m3u.h"
#include "platform/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = vxfuzz::WriteInput("list.m3u", data, size);
    InitVInfo();
    VINFO* lpVInfo = GetVInfo();
    std::snprintf(lpVInfo->szSoundFolder, sizeof lpVInfo->szSoundFolder, "%s", "music/here");
    char* list[] = {path.data()};
    lpVInfo->lpSoundList = list;
    lpVInfo->nSoundCount = 1;
    lpVInfo->nSoundPos = -1;
    // One pass: a list of n lines yields at most n entries before it starts again.
    for (size_t i = 0; i <= size && GetPlayM3USoundFileName() == 1; ++i) {
        if (std::strlen(lpVInfo->szM3uSoundFileName) >= sizeof lpVInfo->szM3uSoundFileName)
            __builtin_trap();
        const std::string shown = platform::text::EscapeForLine(lpVInfo->szM3uSoundFileName);
        if (!platform::text::IsValidUtf8(shown)) __builtin_trap();
        for (size_t k = 0; k < shown.size(); ++k) {
            auto c = static_cast<unsigned char>(shown[k]);
            bool c1 = c == 0xC2 && k + 1 < shown.size() &&
                      static_cast<unsigned char>(shown[k + 1]) < 0xA0;
            if (c < 0x20 || c == 0x7F || c1) __builtin_trap();
        }
    }
    if (lpVInfo->fpM3u != nullptr) std::fclose(static_cast<FILE*>(lpVInfo->fpM3u));
    lpVInfo->fpM3u = nullptr;
    lpVInfo->lpSoundList = nullptr;
    lpVInfo->nSoundCount = 0;
    return 0;
}
