// Plays the sample music through the Windows build's music device, the way the show opens a
// piece: open by path under an alias (the device chosen by the file's extension), play with a
// notice, then ask the mode. Run under Wine by CTest with the samples' folder as its argument.
#include <cstdio>
#include <string>

#include "platform/mci.h"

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
    platform::mci::Shutdown();
    return failures == 0 ? 0 : 1;
}
