// Plays the sample music through the Windows build's music device, the way the show opens a
// piece: open by path under an alias (the device chosen by the file's extension), play with a
// notice, then ask the mode; and the notices reach the callback window: one when the WAV has
// played to its end, one when a stop cuts it short. Run under Wine by CTest with the samples'
// folder as its argument.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/mci.h"
#include "platform/messages.h"
#include "platform/win32/window_record.h"

namespace {

struct Piece {
    const char* file;
    const char* device;  // what MCI picks for the extension
};

constexpr Piece kPieces[] = {
    {"melody.wav", "waveaudio"},
    {"minuet.mid", "sequencer"},
    {"bells.mp3", "digitalvideo"},  // the mpegvideo device names itself so
};

// Sends a command; prints it with its error text and answer. True on success.
bool Send(const std::string& command, std::string* answer = nullptr) {
    char reply[128] = {};
    uint32_t error = platform::mci::SendString(command.c_str(), reply, sizeof reply, nullptr);
    char text[256] = {};
    if (error != 0) platform::mci::GetErrorString(error, text, sizeof text);
    std::printf("%-60s -> %u %s%s\n", command.c_str(), error, reply, text);
    if (answer != nullptr) *answer = reply;
    return error == 0;
}

bool Check(const std::string& folder, const Piece& piece) {
    std::string path = folder + "/" + piece.file;
    bool ok = Send("open " + platform::mci::Quoted(path) + " alias vxcheck");
    std::string answer;
    ok = ok && Send("capability vxcheck device type", &answer);
    if (ok && answer != piece.device) {
        std::printf("  expected device type %s\n", piece.device);
        ok = false;
    }
    ok = ok && Send("play vxcheck notify");
    ok = ok && Send("status vxcheck mode", &answer);
    if (ok && answer != "playing") {
        std::printf("  expected mode playing\n");
        ok = false;
    }
    Send("close vxcheck");
    return ok;
}

// The callback window: a real message-only window behind a record, as the show's is.
struct Callback {
    Callback() : record(nullptr) {
        record.hwnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      nullptr, nullptr);
    }
    ~Callback() { DestroyWindow(record.hwnd); }
    platform::Window record;
};

// Waits up to `seconds` for MM_MCINOTIFY at the callback window; its wParam, or 0 for none.
WPARAM WaitForNotice(HWND window, DWORD seconds) {
    ULONGLONG deadline = GetTickCount64() + seconds * 1000;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) {
            if (message.message == MM_MCINOTIFY) return message.wParam;
        }
        ULONGLONG now = GetTickCount64();
        if (now >= deadline) return 0;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now),
                                  QS_ALLINPUT);
    }
}

// (Win32's macros stand for MM_MCINOTIFY and the notice codes here, with the same numbers.)
// A notice case: the command sent after "play ... notify" (none: play to the end) and the
// notice it must bring.
struct NoticeCase {
    const char* after;
    WPARAM expected;
};

constexpr NoticeCase kNotices[] = {
    {nullptr, MCI_NOTIFY_SUCCESSFUL},
    {"stop vxnotice", MCI_NOTIFY_ABORTED},
};

bool CheckNotice(const std::string& folder, const NoticeCase& c) {
    Callback callback;
    std::string open = "open " + platform::mci::Quoted(folder + "/melody.wav") + " alias vxnotice";
    bool ok = Send(open);
    ok = ok && platform::mci::SendString("play vxnotice notify", nullptr, 0, &callback.record) == 0;
    if (ok && c.after != nullptr) ok = Send(c.after);
    WPARAM notice = ok ? WaitForNotice(callback.record.hwnd, 15) : 0;
    Send("close vxnotice");
    std::printf("notice after %s: %u (expected %u)\n", c.after != nullptr ? c.after : "the end",
                static_cast<unsigned>(notice), static_cast<unsigned>(c.expected));
    return ok && notice == c.expected;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mci_check <folder of the sample music>\n");
        return 2;
    }
    int failures = 0;
    for (const Piece& piece : kPieces) {
        bool ok = Check(argv[1], piece);
        std::printf("%s: %s\n", piece.file, ok ? "playing" : "FAILED");
        failures += ok ? 0 : 1;
    }
    for (const NoticeCase& c : kNotices) failures += CheckNotice(argv[1], c) ? 0 : 1;
    platform::mci::Shutdown();
    return failures == 0 ? 0 : 1;
}
