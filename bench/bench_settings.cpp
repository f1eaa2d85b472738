// Reading the settings, and saving the position at each picture change: the atomic replace
// (fsync before the rename) against a plain overwrite of the same file.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "core/vinfo.h"
#include "platform/system.h"
#include "settings/settings.h"

namespace {

std::string g_folder;

std::string IniPath() {
    return g_folder + "/vellora-dx.ini";
}

void PrepareIni() {
    InitVInfo();
    ReadIniFile();
    WriteIniFile();
}

void BM_ReadIniFile(benchmark::State& state) {
    for (auto _ : state) {
        ReleaseVInfo();
        InitVInfo();
        ReadIniFile();
    }
}

void BM_WriteReadFilePos(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        GetVInfo()->nPicturePos = n++;
        WriteReadFilePos();
    }
}

// The same bytes written over the file in place, with no flush and no rename.
void BM_PlainOverwrite(benchmark::State& state) {
    std::string path = IniPath();
    char* text = nullptr;
    size_t size = 0;
    {
        FILE* in = std::fopen(path.c_str(), "rb");
        std::fseek(in, 0, SEEK_END);
        size = static_cast<size_t>(std::ftell(in));
        std::fseek(in, 0, SEEK_SET);
        text = static_cast<char*>(std::malloc(size));
        size = std::fread(text, 1, size, in);
        std::fclose(in);
    }
    for (auto _ : state) {
        int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
        benchmark::DoNotOptimize(write(fd, text, size));
        close(fd);
    }
    std::free(text);
}

BENCHMARK(BM_ReadIniFile)->Repetitions(7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteReadFilePos)->Repetitions(7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainOverwrite)->Repetitions(7)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/vx-bench-settings.XXXXXX";
    g_folder = mkdtemp(pattern);
    platform::system::OverrideExecutablePath(g_folder + "/vellora-dx");
    PrepareIni();
    MedianReporter reporter;
    RunWithMedians(argc, argv, reporter);
    reporter.PrintRatio("atomic position write / plain overwrite", "BM_WriteReadFilePos",
                        "BM_PlainOverwrite");
    ReleaseVInfo();
    std::string cleanup = "rm -rf '" + g_folder + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
