// Music benchmarks: the time from InitMCIInfo to the first audible sample for a WAV, a MIDI
// file, an MP3, an OGG Vorbis, a FLAC, an Opus file and a CD image, and the main-thread time of
// handling one completion notice (closing the finished piece and starting the next one, which
// delays the next frame). Run with SDL_AUDIODRIVER=dummy: the dummy driver pulls samples at the
// real-time pace.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/vinfo.h"
#include "music/music.h"
#include "platform/mci.h"
#include "sound_files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One folder per source kind. Pieces of 5 s, long enough that none ends while it is measured.
void MakeFixtures(const fs::path& root) {
    for (const char* name : {"a", "b"}) {
        vxtest::WriteToneWav((root / "wav" / name).string() + ".wav", 5.0);
        vxtest::WriteOneNoteMidi((root / "mid" / name).string() + ".mid", 5.0);
        for (const char* kind : {"mp3", "ogg", "flac", "opus"})
            vxtest::WriteToneEncoded((root / kind / name).string() + "." + kind, 5.0);
    }
    vxtest::WriteCdImage((root / "cd").string(), {375, 375});
}

// The fixtures in $VX_BENCH_DIR/music (made there by bench/make_fixtures.sh), else made in a
// temporary folder for this run.
struct Fixtures {
    fs::path root;
    bool bOwned = false;
    Fixtures() {
        const char* lpszDir = std::getenv("VX_BENCH_DIR");
        if (lpszDir != nullptr && lpszDir[0] != '\0') {
            root = fs::path(lpszDir) / "music";
            return;
        }
        root = fs::temp_directory_path() / ("vx-bench-music-" + std::to_string(getpid()));
        bOwned = true;
        MakeFixtures(root);
    }
    ~Fixtures() {
        if (bOwned) fs::remove_all(root);
    }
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
    } sources[] = {{"WAV", 1, "wav"},  {"MIDI", 4, "mid"},   {"MP3", 6, "mp3"},
                   {"OGG", 10, "ogg"}, {"FLAC", 10, "flac"}, {"Opus", 10, "opus"},
                   {"CD image", 9, ""}};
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
    if (argc == 3 && std::strcmp(argv[1], "--make-fixtures") == 0) {
        MakeFixtures(argv[2]);
        return 0;
    }
    setenv("SDL_AUDIODRIVER",
           std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "dummy", 1);
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::mci::Shutdown();
    return 0;
}
