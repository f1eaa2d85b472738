// The picture search over a large generated tree, against `find TREE -type f` over the same
// tree (the floor: one walk that reads entry types from the listing), and the name-order sort
// of 100,000 paths. Prints the ratios and the peak memory of one scan after the runs.
//
// The tree: 100,000 entries, 5 folder levels of 5 subfolders each (3,905 folders) and 96,095
// files, 2,000 of them pictures of all five extensions, the rest near misses and other files.
// VX_BENCH_DIR names the folder to build it in (default: the temporary folder).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/vellora.h"
#include "catalogue/display_order.h"
#include "core/vinfo.h"

extern char** environ;

namespace {

constexpr int kLevels = 5;
constexpr int kBranch = 5;
constexpr int kEntries = 100000;
constexpr int kPictures = 2000;

std::string g_tree;
std::vector<std::string> g_files;  // every file path of the tree, in creation order

const char* const kPictureNames[] = {".jpg", ".JPEG", ".bmp", ".dib", ".gif"};
const char* const kOtherNames[] = {".txt", ".png", ".mp3", ".jpg.bak", ".html", ".jp", ""};

void MakeFolders(const std::string& folder, int nLevel, std::vector<std::string>& folders) {
    if (nLevel == kLevels) return;
    for (int i = 0; i < kBranch; ++i) {
        std::string sub = folder + "/dir" + std::to_string(i);
        mkdir(sub.c_str(), 0755);
        folders.push_back(sub);
        MakeFolders(sub, nLevel + 1, folders);
    }
}

void MakeTree() {
    const char* lpszBase = std::getenv("VX_BENCH_DIR");
    std::string base = lpszBase != nullptr ? lpszBase : std::filesystem::temp_directory_path();
    std::string pattern = base + "/vx_bench_tree.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    g_tree = name.data();
    std::vector<std::string> folders{g_tree};
    MakeFolders(g_tree, 0, folders);
    const int nFiles = kEntries - static_cast<int>(folders.size()) + 1;
    const int nEvery = nFiles / kPictures;
    int nPictures = 0;
    for (int i = 0; i < nFiles; ++i) {
        const std::string& folder = folders[static_cast<size_t>(i) % folders.size()];
        std::string path = folder + "/file" + std::to_string(i);
        if (i % nEvery == 0 && nPictures < kPictures) {
            path += kPictureNames[nPictures % 5];
            ++nPictures;
        } else {
            path += kOtherNames[i % 7];
        }
        int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) close(fd);
        g_files.push_back(path);
    }
}

// Runs a program and waits for it; a quiet one has its output thrown away.
void Run(const std::vector<const char*>& args, bool bQuiet = true) {
    std::vector<char*> argv;
    for (const char* arg : args) argv.push_back(const_cast<char*>(arg));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (bQuiet) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot run %s\n", argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
}

void RunFind() {
    Run({"find", g_tree.c_str(), "-type", "f"});
}

// The peak memory (kB) of a whole process running the given program, read by GNU time (a
// small process that forks it, so the figure is the program's own); -1 without GNU time.
long PeakMemoryKb(std::vector<const char*> args, bool bQuiet) {
    if (access("/usr/bin/time", X_OK) != 0) return -1;
    char szFile[] = "/tmp/vx_bench_peak.XXXXXX";
    int fd = mkstemp(szFile);
    if (fd < 0) return -1;
    close(fd);
    args.insert(args.begin(), {"/usr/bin/time", "-f", "%M", "-o", szFile});
    Run(args, bQuiet);
    std::ifstream in(szFile);
    long nKb = -1;
    in >> nKb;
    unlink(szFile);
    return nKb;
}

void UseTree(int nKind) {
    InitVInfo();
    VINFO* lpVInfo = GetVInfo();
    std::snprintf(lpVInfo->szPictureFolder, sizeof lpVInfo->szPictureFolder, "%s", g_tree.c_str());
    lpVInfo->bPictureLowerFolder = 1;
    lpVInfo->nMaxSearchFileNum = 2147483647;
    lpVInfo->nDisplayFileKind = nKind;
    lpVInfo->nDisplayOrder = 1;
    lpVInfo->nPicturePos = -1;
}

void BM_Find(benchmark::State& state) {
    for (auto _ : state) RunFind();
}

void BM_InitVellora(benchmark::State& state) {
    int nKind = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ReleaseVInfo();
        UseTree(nKind);
        state.ResumeTiming();
        InitVellora();
    }
    state.counters["pictures"] = GetVInfo()->nPictureCount;
    ReleaseVInfo();
}

void BM_SortPaths(benchmark::State& state) {
    // 100,000 real paths of the tree, in creation order (folders interleaved).
    std::vector<char*> paths;
    for (size_t i = 0; i < 100000; ++i) paths.push_back(g_files[i % g_files.size()].data());
    VINFO* lpVInfo = GetVInfo();
    std::vector<char*> work;
    for (auto _ : state) {
        state.PauseTiming();
        work = paths;
        lpVInfo->lpPictureList = work.data();
        lpVInfo->nPictureCount = static_cast<int>(work.size());
        state.ResumeTiming();
        SortPictureList();
    }
    lpVInfo->lpPictureList = nullptr;
    lpVInfo->nPictureCount = 0;
}

BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_InitVellora)
    ->Arg(3)
    ->Arg(6)
    ->ArgName("kind")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BM_SortPaths)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's time per iteration (ms) for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(1) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of the benchmark whose name starts with `prefix` (names carry their options).
    double TimeOf(const std::string& prefix) const {
        for (const auto& [name, time] : times) {
            if (name.rfind(prefix, 0) == 0) return time;
        }
        return 0;
    }
    std::map<std::string, double> times;
};

long ReadStatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    }
    return -1;
}

// Peak memory of a whole process that does one scan and nothing else, against find's.
void ReportMemory(const char* lpszSelf, int nKind) {
    std::string kind = std::to_string(nKind);
    long nScanKb = PeakMemoryKb({lpszSelf, "--scan-only", g_tree.c_str(), kind.c_str()}, false);
    long nFindKb = PeakMemoryKb({"find", g_tree.c_str(), "-type", "f"}, true);
    std::printf("peak memory (whole process, GNU time): kind %d scan %ld kB, find %ld kB\n", nKind,
                nScanKb, nFindKb);
}

// The child of ReportMemory: one scan, with its rise over what the process already holds.
int ScanOnly(const char* lpszTree, int nKind) {
    g_tree = lpszTree;
    long nBefore = ReadStatusKb("VmRSS:");
    UseTree(nKind);
    InitVellora();
    long nPeak = ReadStatusKb("VmHWM:");
    std::printf(
        "kind %d scan: %d paths listed, peak %ld kB, %ld kB above the %ld kB resident "
        "before it (the libraries)\n",
        nKind, GetVInfo()->nPictureCount, nPeak, nPeak - nBefore, nBefore);
    ReleaseVInfo();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--scan-only") == 0) {
        return ScanOnly(argv[2], std::atoi(argv[3]));
    }
    benchmark::Initialize(&argc, argv);
    MakeTree();
    std::printf("tree %s: %d entries, %zu files, %d pictures\n", g_tree.c_str(), kEntries,
                g_files.size(), kPictures);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double dFind = reporter.TimeOf("BM_Find");
    const struct {
        const char* name;
        int nWalks;
    } scans[] = {{"BM_InitVellora/kind:3", 8}, {"BM_InitVellora/kind:6", 10}};
    for (const auto& scan : scans) {
        double dScan = reporter.TimeOf(scan.name);
        if (dFind <= 0 || dScan <= 0) continue;
        std::printf("%s: %.1f ms = %.2f x one find (%.1f ms), %.2f x %d finds (target <= 1)\n",
                    scan.name, dScan, dScan / dFind, dFind, dScan / (dFind * scan.nWalks),
                    scan.nWalks);
    }
    std::fflush(stdout);
    ReportMemory(argv[0], 6);
    std::error_code ignored;
    std::filesystem::remove_all(g_tree, ignored);
    benchmark::Shutdown();
    return 0;
}
