#include "support/music_fixtures.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "support/test_support.h"

namespace vxtest {
namespace {

void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutBE(std::string& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Interleaved stereo 16-bit samples of a tone.
std::string ToneSamples(size_t frames, double frequency) {
    std::string pcm;
    pcm.reserve(frames * 4);
    for (size_t i = 0; i < frames; ++i) {
        auto v = static_cast<int16_t>(
            12000.0 * std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / 44100.0));
        PutLE(pcm, static_cast<uint16_t>(v), 2);
        PutLE(pcm, static_cast<uint16_t>(v), 2);
    }
    return pcm;
}
}  // namespace

void WriteToneWav(const std::string& path, double seconds, double frequency) {
    std::string pcm = ToneSamples(static_cast<size_t>(seconds * 44100.0), frequency);
    std::string wav = "RIFF";
    PutLE(wav, static_cast<uint32_t>(36 + pcm.size()), 4);
    wav += "WAVEfmt ";
    PutLE(wav, 16, 4);
    PutLE(wav, 1, 2);
    PutLE(wav, 2, 2);
    PutLE(wav, 44100, 4);
    PutLE(wav, 44100 * 4, 4);
    PutLE(wav, 4, 2);
    PutLE(wav, 16, 2);
    wav += "data";
    PutLE(wav, static_cast<uint32_t>(pcm.size()), 4);
    WriteFile(path, wav + pcm);
}

void WriteOneNoteMidi(const std::string& path, double seconds) {
    // 96 ticks a quarter note at the default 120 beats a minute: 192 ticks a second.
    auto ticks = static_cast<uint32_t>(seconds * 192.0);
    std::string track;
    track += std::string("\x00\x90\x3C\x64", 4);  // note on, middle C
    track.push_back(static_cast<char>(0x80 | ((ticks >> 7) & 0x7F)));
    track.push_back(static_cast<char>(ticks & 0x7F));
    track += std::string("\x80\x3C\x40", 3);      // note off
    track += std::string("\x00\xFF\x2F\x00", 4);  // end of track
    std::string mid = "MThd";
    PutBE(mid, 6, 4);
    PutBE(mid, 0, 2);
    PutBE(mid, 1, 2);
    PutBE(mid, 96, 2);
    mid += "MTrk";
    PutBE(mid, static_cast<uint32_t>(track.size()), 4);
    WriteFile(path, mid + track);
}

bool WriteToneMp3(const std::string& path, double seconds) {
    std::string wav = path + ".source.wav";
    WriteToneWav(wav, seconds, 660.0);
    std::string command = "lame --quiet -b 64 '" + wav + "' '" + path + "' 2>/dev/null";
    int status = std::system(command.c_str());
    std::remove(wav.c_str());
    return status == 0 && FileExists(path);
}

std::string WriteCdImage(const std::string& folder, const std::vector<int>& sectors) {
    std::string bin;
    std::string cue = "FILE \"disc.bin\" BINARY\n";
    int start = 0;
    for (size_t t = 0; t < sectors.size(); ++t) {
        char line[128];
        std::snprintf(line, sizeof line, "  TRACK %02zu AUDIO\n    INDEX 01 %02d:%02d:%02d\n",
                      t + 1, start / (75 * 60), (start / 75) % 60, start % 75);
        cue += line;
        bin +=
            ToneSamples(static_cast<size_t>(sectors[t]) * 588, 330.0 * static_cast<double>(t + 1));
        start += sectors[t];
    }
    WriteFile(folder + "/disc.bin", bin);
    WriteFile(folder + "/disc.cue", cue);
    return folder + "/disc.cue";
}

bool HasSound(const std::string& path, size_t skip) {
    std::string bytes = ReadFile(path);
    for (size_t i = skip; i + 1 < bytes.size(); i += 2) {
        auto v = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                      (static_cast<uint8_t>(bytes[i + 1]) << 8));
        if (v > 1000 || v < -1000) return true;
    }
    return false;
}

}  // namespace vxtest

#include "music/music.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace vxtest {
namespace {
std::vector<uintptr_t> g_musicNotices;

intptr_t MusicWindowProc(platform::Window*, uint32_t message, uintptr_t wParam, intptr_t) {
    if (message != platform::MM_MCINOTIFY) return 0;
    g_musicNotices.push_back(wParam);
    if (wParam == platform::mci::MCI_NOTIFY_SUCCESSFUL) PlayMCINext();
    return 0;
}
}  // namespace

platform::Window* CreateMusicWindow() {
    g_musicNotices.clear();
    return platform::window::CreateMessageWindow(MusicWindowProc);
}

std::vector<uintptr_t>& MusicNotices() {
    return g_musicNotices;
}

void PumpMessages() {
    platform::Message m;
    while (platform::messages::Peek(m)) platform::messages::Dispatch(m);
}

bool WaitForMusicNotices(size_t count) {
    return WaitUntil([&] {
        PumpMessages();
        return g_musicNotices.size() >= count;
    });
}

}  // namespace vxtest
