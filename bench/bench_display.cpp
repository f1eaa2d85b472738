// Picture loading into the slot of the sharp, wide frame of a 1920 x 1080 screen (854 x 480 at a
// device pixel ratio of 2.25; $VX_BENCH_SCREEN, as 3840x2160, names another screen) and the
// present of one full-screen frame.
//   bench_display --make-fixtures DIR   writes the pictures (large.jpg 6000x4000, hd.jpg,
//                                       vga.bmp; picture.gif when ImageMagick is there)
//   bench_display --make-picture FILE W H SEED
//                                       writes one photo-like picture, its kind from the name
//                                       (the show benchmark's picture set is made with it)
//   bench_display --load-once FILE      loads one picture in a fresh process and prints the
//                                       peak resident memory before and after
//   bench_display --load-cpu FILE N     loads the picture N times after one load to warm up and
//                                       prints the median CPU time of a load (all threads) in ms
//   bench_display [benchmark flags]     the benchmarks, over the pictures in $VX_BENCH_DIR (made
//                                       in a temporary folder when it is not set)
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/dd_objects.h"
#include "core/vinfo.h"
#include "display/dd_setup.h"
#include "display/picture_load.h"
#include "host/frame_loop.h"
#include "platform/qt/qt_app.h"
#include "platform/window.h"

namespace {

// A photo-like picture: smooth gradients with fine noise, so it compresses like a real one. The
// seed also shifts the colours, so pictures of one set differ on screen.
QImage PhotoLike(int width, int height, unsigned seed = 1) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 generator(seed);
    const int shift = static_cast<int>(seed * 40);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            int noise = static_cast<int>(generator() % 24);
            line[x] =
                qRgb((x * 255 / width + noise + shift) & 0xFF, (y * 255 / height + noise) & 0xFF,
                     ((x + y) * 127 / (width + height) + noise + shift / 2) & 0xFF);
        }
    }
    return image;
}

int MakeFixtures(const std::string& dir) {
    std::filesystem::create_directories(dir);
    bool ok = PhotoLike(6000, 4000).save(QString::fromStdString(dir + "/large.jpg"), "JPEG", 90) &&
              PhotoLike(1920, 1080).save(QString::fromStdString(dir + "/hd.jpg"), "JPEG", 90) &&
              PhotoLike(640, 480).save(QString::fromStdString(dir + "/vga.bmp"), "BMP");
    PhotoLike(800, 600).save(QString::fromStdString(dir + "/source.bmp"), "BMP");
    std::string gif =
        "/usr/bin/convert '" + dir + "/source.bmp' '" + dir + "/picture.gif' 2>/dev/null";
    if (std::system(gif.c_str()) != 0)
        std::fprintf(stderr, "no GIF fixture (ImageMagick missing)\n");
    return ok ? 0 : 1;
}

// The show's window, full-screen set-up and two slots, as the slideshow has them.
HWND StartShow() {
    static HWND hWnd = nullptr;
    if (hWnd != nullptr) return hWnd;
    platform::qt::EnsureApplication();
    InitVInfo();
    hWnd = platform::window::CreateMessageWindow(nullptr);
    int width = 1920;
    int height = 1080;
    if (const char* screen = std::getenv("VX_BENCH_SCREEN"))
        std::sscanf(screen, "%dx%d", &width, &height);
    platform::window::Frame frame = platform::window::FrameFor(width, height, {true, true});
    platform::window::SetFrame(hWnd, frame);
    GetVInfo()->nScrnWidth = frame.width;
    GetVInfo()->nScrnHeight = frame.height;
    GetVInfo()->hWnd = hWnd;
    GetVInfo()->hBlackBrush = platform::gdi::CreateSolidBrush(0);
    if (!DDInitFullScreen(hWnd) || !DDCreatePictureSlots(hWnd, 2)) {
        std::fprintf(stderr, "display set-up failed\n");
        std::exit(1);
    }
    return hWnd;
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int LoadOnce(const std::string& path) {
    HWND hWnd = StartShow();
    long before = PeakKilobytes();
    int x = 0, y = 0, cx = 0, cy = 0;
    int ok = DDLoadPicture(hWnd, 0, path.c_str(), &x, &y, &cx, &cy);
    long after = PeakKilobytes();
    platform::Rect pixels = platform::display::DevicePixels(platform::display::RatioOf(DDBack),
                                                            platform::Rect{x, y, x + cx, y + cy});
    std::printf(
        "load %s: result %d, placed %d,%d %dx%d, on the screen %dx%d; peak RSS before %.1f MB, "
        "after %.1f MB (+%.1f MB)\n",
        path.c_str(), ok, x, y, cx, cy, pixels.right - pixels.left, pixels.bottom - pixels.top,
        before / 1024.0, after / 1024.0, (after - before) / 1024.0);
    return ok ? 0 : 1;
}

double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The CPU time of a whole load (open, decode into the placement, draw), decoder threads
// included: what the show spends on the picture.
int LoadCpu(const std::string& path, int rounds) {
    HWND hWnd = StartShow();
    std::vector<double> times;
    for (int i = 0; i <= rounds; ++i) {
        int x = 0, y = 0, cx = 0, cy = 0;
        double start = ProcessCpuMs();
        if (!DDLoadPicture(hWnd, 0, path.c_str(), &x, &y, &cx, &cy)) return 1;
        if (i > 0) times.push_back(ProcessCpuMs() - start);
    }
    std::sort(times.begin(), times.end());
    std::printf("%.1f\n", times[times.size() / 2]);
    return 0;
}

// The fixture folder: $VX_BENCH_DIR, else a temporary one made (and removed) by this run.
std::string g_fixtureDir;

std::string Fixture(const char* name) {
    return g_fixtureDir + "/" + name;
}

void LoadPicture(benchmark::State& state, const char* name) {
    HWND hWnd = StartShow();
    std::string path = Fixture(name);
    if (!std::filesystem::exists(path)) {
        state.SkipWithError(("missing fixture " + path).c_str());
        return;
    }
    for (auto _ : state) {
        int x = 0, y = 0, cx = 0, cy = 0;
        if (!DDLoadPicture(hWnd, 0, path.c_str(), &x, &y, &cx, &cy))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(cx);
    }
}

void BM_LoadLargeJpeg6000x4000(benchmark::State& state) {
    LoadPicture(state, "large.jpg");
}
void BM_LoadJpeg1920x1080(benchmark::State& state) {
    LoadPicture(state, "hd.jpg");
}
void BM_LoadBmp640x480(benchmark::State& state) {
    LoadPicture(state, "vga.bmp");
}
void BM_LoadGif800x600(benchmark::State& state) {
    LoadPicture(state, "picture.gif");
}

// One frame of the full-screen show on a 1920 x 1080 screen: a column of the back surface
// changed and presented (the window's kept frame takes the column and paints it).
void BM_PresentFullScreen1920x1080(benchmark::State& state) {
    HWND hWnd = StartShow();
    int frame = 0;
    for (auto _ : state) {
        platform::Rect column{frame % 854, 0, frame % 854 + 1, 480};
        platform::display::BltColorFill(DDBack, &column,
                                        platform::gdi::Rgb(255, frame % 2 * 255, 255));
        PresentBackSurface(hWnd);
        ++frame;
    }
}

// The same present with nothing drawn since the last one: the back end skips it.
void BM_PresentUnchanged(benchmark::State& state) {
    HWND hWnd = StartShow();
    PresentBackSurface(hWnd);
    for (auto _ : state) PresentBackSurface(hWnd);
}

// One turn's blend of the cross-fade: the two slots into the back surface over the whole frame.
void BM_CrossFadeBlend(benchmark::State& state) {
    HWND hWnd = StartShow();
    platform::Rect client = platform::window::ClientRect(hWnd);
    int turn = 0;
    for (auto _ : state) {
        platform::display::BltBlend(DDBack, client, lpPictureSlot[1].lpSurface,
                                    lpPictureSlot[0].lpSurface, ++turn % 256);
    }
}

BENCHMARK(BM_LoadLargeJpeg6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadJpeg1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBmp640x480)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGif800x600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentFullScreen1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrossFadeBlend)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--make-fixtures") == 0) {
        platform::qt::EnsureApplication();
        return MakeFixtures(argv[2]);
    }
    if (argc == 6 && std::strcmp(argv[1], "--make-picture") == 0) {
        platform::qt::EnsureApplication();
        QImage image = PhotoLike(std::atoi(argv[3]), std::atoi(argv[4]),
                                 static_cast<unsigned>(std::atoi(argv[5])));
        return image.save(QString::fromLocal8Bit(argv[2]), nullptr, 90) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--load-once") == 0) return LoadOnce(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--load-cpu") == 0)
        return LoadCpu(argv[2], std::max(1, std::atoi(argv[3])));
    benchmark::Initialize(&argc, argv);
    const char* dir = std::getenv("VX_BENCH_DIR");
    bool ownDir = dir == nullptr || dir[0] == '\0';
    if (ownDir) {
        char pattern[] = "/tmp/vx-bench-display.XXXXXX";
        if (mkdtemp(pattern) == nullptr) return 1;
        g_fixtureDir = pattern;
        platform::qt::EnsureApplication();
        if (MakeFixtures(g_fixtureDir) != 0) return 1;
    } else {
        g_fixtureDir = dir;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ownDir) std::filesystem::remove_all(g_fixtureDir);
    return 0;
}
