/*
 * Answers --help and --version from the first argument alone, printing a fixed bilingual usage
 * text or the version and build description to standard output. It tells the caller whether it
 * did, so the program can stop there.
 */
#include "host/usage.h"

#include <cstdio>
#include <cstring>

#include "vx_version.h"

namespace {

constexpr const char* kUsage =
    "使い方: vellora-dx [/c | /s | /p <ウィンドウID> | -root | -window-id <ウィンドウID>]\n"
    "Usage:  vellora-dx [/c | /s | /p <window id> | -root | -window-id <window id>]\n"
    "\n"
    "  (引数なし), /c       設定ダイアログ             the settings dialog\n"
    "  /s                   全画面のスライドショー     the full-screen show\n"
    "  /p <ID>              X11 ウィンドウ <ID> の中でプレビュー\n"
    "                                                  a preview inside X11 window <ID>\n"
    "  -root, --root        スクリーンセーバーのデーモン用 ($XSCREENSAVER_WINDOW、なければ\n"
    "                       ルートウィンドウに表示)    for screen-saver daemons (draws in\n"
    "                                                  $XSCREENSAVER_WINDOW, else the root)\n"
    "  -window-id <ID>, --window-id <ID>\n"
    "                       ウィンドウ <ID> に表示     for daemons: draws in window <ID>\n"
    "  -h, --help           この説明                   this help\n"
    "  -V, --version        バージョン                 the version\n"
    "\n"
    "ID は 10 進数、または 0x で始まる 16 進数です。  IDs are decimal, or hexadecimal with 0x.\n"
    "詳しくは man vellora-dx を見てください。          See man vellora-dx for more.\n";

// Exact, case-sensitive match against either spelling; the caller has already ruled out a null
// argument.
bool Is(const char* lpszArg, const char* lpszLong, const char* lpszShort) {
    return std::strcmp(lpszArg, lpszLong) == 0 || std::strcmp(lpszArg, lpszShort) == 0;
}

}  // namespace

int PrintInfoRequest(int argc, char** argv) {
    // Only the first argument counts, so a help or version flag placed after another argument is
    // not answered here.
    if (argc <= 1 || argv[1] == nullptr) return 0;
    if (Is(argv[1], "--help", "-h")) {
        std::fputs(kUsage, stdout);
    } else if (Is(argv[1], "--version", "-V")) {
        std::printf("Vellora-DX %s (%s)\n", VX_VERSION, VX_GIT_DESCRIPTION);
    } else {
        return 0;
    }
    // Flushed before returning so the text is out even though main returns at once.
    std::fflush(stdout);
    return 1;
}
