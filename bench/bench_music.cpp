// Music benchmarks: the time from InitMCIInfo to the first audible sample for a WAV, a MIDI
// file, an MP3 and a CD image, and the main-thread time of handling one completion notice
// (closing the finished piece and starting the next one, which delays the next frame).
// Run with SDL_AUDIODRIVER=dummy: the dummy driver pulls samples at the real-time pace.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "host/vinfo.h"
#include "music/music.h"
#include "platform/mci.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string Tone(size_t frames) {
    std::string pcm;
    for (size_t i = 0; i < frames; ++i) {
        auto v = static_cast<int16_t>(
            12000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / 44100.0));
        PutLE(pcm, static_cast<uint16_t>(v), 2);
        PutLE(pcm, static_cast<uint16_t>(v), 2);
    }
    return pcm;
}

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void WriteWav(const fs::path& path, double seconds) {
    std::string pcm = Tone(static_cast<size_t>(seconds * 44100));
    std::string wav = "RIFF";
    PutLE(wav, static_cast<uint32_t>(36 + pcm.size()), 4);
    wav += "WAVEfmt ";
    for (uint32_t v : {16u}) PutLE(wav, v, 4);
    PutLE(wav, 1, 2);
    PutLE(wav, 2, 2);
    PutLE(wav, 44100, 4);
    PutLE(wav, 44100 * 4, 4);
    PutLE(wav, 4, 2);
    PutLE(wav, 16, 2);
    wav += "data";
    PutLE(wav, static_cast<uint32_t>(pcm.size()), 4);
    Write(path, wav + pcm);
}

void WriteMidi(const fs::path& path) {
    std::string track("\x00\x90\x3C\x64\x87\x40\x80\x3C\x40\x00\xFF\x2F\x00", 13);  // one long note
    std::string mid("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk", 18);
    mid += std::string("\x00\x00\x00", 3) + static_cast<char>(track.size());
    Write(path, mid + track);
}

// One folder per source kind, made once.
struct Fixtures {
    fs::path root;
    Fixtures() {
        root = fs::temp_directory_path() / ("vx-bench-music-" + std::to_string(getpid()));
        WriteWav(root / "wav/a.wav", 5.0);
        WriteWav(root / "wav/b.wav", 5.0);
        WriteMidi(root / "mid/a.mid");
        WriteMidi(root / "mid/b.mid");
        WriteWav(root / "src.wav", 5.0);
        fs::create_directories(root / "mp3");
        std::string lame = "lame --quiet -b 128 '" + (root / "src.wav").string() + "' '";
        std::system((lame + (root / "mp3/a.mp3").string() + "'").c_str());
        std::system((lame + (root / "mp3/b.mp3").string() + "'").c_str());
        std::string bin = Tone(588 * 375) + Tone(588 * 375);  // two tracks of 5 s
        Write(root / "cd/disc.bin", bin);
        Write(root / "cd/disc.cue",
              "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
              "  TRACK 02 AUDIO\n    INDEX 01 00:05:00\n");
    }
    ~Fixtures() { fs::remove_all(root); }
};

Fixtures& Fx() {
    static Fixtures fixtures;
    return fixtures;
}

std::atomic<bool> g_heard{false};

void Listen(const int16_t* samples, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (samples[i] > 1000 || samples[i] < -1000) {
            g_heard = true;
            return;
        }
}

// Sets the record up for one source: SOUND_MEDIA and the folder (the .cue file for the CD).
void Prepare(int media, const fs::path& folder) {
    InitVInfo();
    VINFO* lpVInfo = GetVInfo();
    lpVInfo->nSoundMedia = media;
    lpVInfo->nMaxSearchFileNum = 100;
    std::snprintf(lpVInfo->szSoundFolder, sizeof lpVInfo->szSoundFolder, "%s", folder.c_str());
}

void Finish() {
    if (GetVInfo()->nPlaySoundFlag == 1) CloseMCI();
    ReleaseVInfo();
}

void FirstSound(benchmark::State& state, int media, const char* sub) {
    fs::path folder = media == 9 ? Fx().root / "cd/disc.cue" : Fx().root / sub;
    platform::mci::SetOutputListener(Listen);
    for (auto _ : state) {
        Prepare(media, folder);
        g_heard = false;
        auto t0 = Clock::now();
        InitMCIInfo();
        auto deadline = t0 + std::chrono::seconds(5);
        while (!g_heard && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        auto t1 = Clock::now();
        if (!g_heard) state.SkipWithError("no sound");
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        Finish();
    }
    platform::mci::SetOutputListener(nullptr);
}

void NoticeHandling(benchmark::State& state, int media, const char* sub) {
    fs::path folder = media == 9 ? Fx().root / "cd/disc.cue" : Fx().root / sub;
    Prepare(media, folder);
    InitMCIInfo();
    if (GetVInfo()->nPlaySoundFlag != 1) state.SkipWithError("no music");
    for (auto _ : state) {
        auto t0 = Clock::now();
        PlayMCINext();
        auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (GetVInfo()->nPlaySoundFlag != 1) state.SkipWithError("the next piece did not start");
    }
    Finish();
}

void Register() {
    struct Source {
        const char* name;
        int media;
        const char* sub;
    } sources[] = {{"WAV", 1, "wav"}, {"MIDI", 4, "mid"}, {"MP3", 6, "mp3"}, {"CD image", 9, ""}};
    for (const Source& s : sources) {
        benchmark::RegisterBenchmark((std::string("InitToFirstSound/") + s.name).c_str(),
                                     FirstSound, s.media, s.sub)
            ->Iterations(1)
            ->Repetitions(15)
            ->ReportAggregatesOnly(true)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("CompletionNotice/") + s.name).c_str(),
                                     NoticeHandling, s.media, s.sub)
            ->Iterations(50)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}
}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER",
           std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "dummy", 1);
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::mci::Shutdown();
    return 0;
}
