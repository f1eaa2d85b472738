// The background decode of the next picture: it is handed over only for the same path and only
// while the file is still the one that was read; otherwise the caller reads the file itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/messages.h"
#include "platform/picture.h"
#include "platform/runtime.h"
#include "support/pictures.h"
#include "support/test_support.h"

namespace picture = platform::picture;

namespace {

// Half the natural size, as a placement in a smaller area would ask.
void HalfSize(int naturalWidth, int naturalHeight, int& width, int& height) {
    width = naturalWidth / 2;
    height = naturalHeight / 2;
}

struct PrefetchCase {
    const char* name;
    std::function<void(const vxtest::TempDir&)> between;  // done after the prefetch
    bool handed;                                          // a picture comes back
};

void PrintTo(const PrefetchCase& c, std::ostream* os) {
    *os << c.name;
}

const PrefetchCase kCases[] = {
    {"same_file", [](const vxtest::TempDir&) {}, true},
    {"file_rewritten",
     [](const vxtest::TempDir& d) {
         vxtest::WriteFile(d / "a.bmp", vxtest::SolidBmp(40, 30, {0, 0, 255}));
     },
     false},
    {"file_removed", [](const vxtest::TempDir& d) { std::remove((d / "a.bmp").c_str()); }, false},
};

// The workers belong to a run's runtime: each test has one, as the program's run has.
class PicturePrefetch : public ::testing::Test {
protected:
    platform::Runtime runtime;
};

class PicturePrefetchTest : public ::testing::TestWithParam<PrefetchCase> {
protected:
    platform::Runtime runtime;
};

TEST_P(PicturePrefetchTest, HandsOverOnlyTheFileThatWasRead) {
    const PrefetchCase& c = GetParam();
    vxtest::TempDir dir;
    vxtest::WriteFile(dir / "a.bmp", vxtest::SolidBmp(200, 100, {255, 0, 0}));
    picture::Prefetch(dir / "a.bmp", HalfSize);
    c.between(dir);
    picture::Picture* taken = picture::TakePrefetched(dir / "a.bmp");
    EXPECT_EQ(taken != nullptr, c.handed);
    if (taken != nullptr) {
        int width = 0;
        int height = 0;
        picture::NaturalSize(taken, width, height);
        EXPECT_EQ(width, 200);
        EXPECT_EQ(height, 100);
        EXPECT_TRUE(picture::Decode(taken, 100, 50));
    }
    picture::Release(taken);
    // Handed over once: a second take finds nothing.
    EXPECT_EQ(picture::TakePrefetched(dir / "a.bmp"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, PicturePrefetchTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PicturePrefetch, AnotherPathGetsNothingAndTheFetchStaysForItsOwn) {
    vxtest::TempDir dir;
    vxtest::WriteFile(dir / "a.bmp", vxtest::SolidBmp(20, 10, {255, 0, 0}));
    vxtest::WriteFile(dir / "b.bmp", vxtest::SolidBmp(20, 10, {0, 255, 0}));
    picture::Prefetch(dir / "a.bmp", HalfSize);
    EXPECT_EQ(picture::TakePrefetched(dir / "b.bmp"), nullptr);
    picture::Picture* taken = picture::TakePrefetched(dir / "a.bmp");
    EXPECT_NE(taken, nullptr);
    picture::Release(taken);
}

TEST_F(PicturePrefetch, AFileThatIsNoPictureIsNotHandedOver) {
    vxtest::TempDir dir;
    vxtest::WriteFile(dir / "broken.jpg", "not a picture at all");
    picture::Prefetch(dir / "broken.jpg", HalfSize);
    EXPECT_EQ(picture::TakePrefetched(dir / "broken.jpg"), nullptr);
}

// A worker held up (here in the size callback, as a read of a disk that stopped answering
// would be) does not hold the show: input in the queue ends the wait, and the picture is not
// read again by the caller.
TEST_F(PicturePrefetch, InputEndsTheWaitForAWorkerThatIsHeldUp) {
    vxtest::TempDir dir;
    vxtest::WriteFile(dir / "a.bmp", vxtest::SolidBmp(20, 10, {255, 0, 0}));
    platform::messages::Clear();
    std::mutex gate;
    std::unique_lock<std::mutex> closed(gate);
    std::atomic<bool> reached{false};
    picture::Prefetch(dir / "a.bmp", [&](int w, int h, int& width, int& height) {
        reached = true;
        std::lock_guard<std::mutex> wait(gate);
        HalfSize(w, h, width, height);
    });
    ASSERT_TRUE(vxtest::WaitUntil([&] { return reached.load(); }));
    platform::messages::Post(nullptr, platform::WM_KEYDOWN, 0x20, 0);
    bool gaveUp = false;
    EXPECT_EQ(picture::TakePrefetched(dir / "a.bmp", &gaveUp), nullptr);
    EXPECT_TRUE(gaveUp);
    closed.unlock();
    platform::messages::Clear();
    // The abandoned worker frees its own picture; a new prefetch works as before.
    picture::Prefetch(dir / "a.bmp", HalfSize);
    picture::Picture* taken = picture::TakePrefetched(dir / "a.bmp", &gaveUp);
    EXPECT_NE(taken, nullptr);
    EXPECT_FALSE(gaveUp);
    picture::Release(taken);
}

// A worker held up in a decode (here in the size callback) that finishes within the deadline:
// the run's end waits for it and joins it, and nothing is prefetched after the end.
TEST_F(PicturePrefetch, TheRunsEndWaitsForAWorkerStillDecoding) {
    vxtest::TempDir dir;
    vxtest::WriteFile(dir / "a.bmp", vxtest::SolidBmp(20, 10, {255, 0, 0}));
    std::atomic<bool> reached{false};
    std::atomic<bool> released{false};
    picture::Prefetch(dir / "a.bmp", [&](int w, int h, int& width, int& height) {
        reached = true;
        vxtest::WaitUntil([&] { return released.load(); });
        HalfSize(w, h, width, height);
    });
    ASSERT_TRUE(vxtest::WaitUntil([&] { return reached.load(); }));
    std::thread release([&] { released = true; });
    EXPECT_EQ(runtime.Finish(7), 7);
    release.join();
    picture::Prefetch(dir / "a.bmp", HalfSize);
    EXPECT_EQ(picture::TakePrefetched(dir / "a.bmp"), nullptr);
}

// A worker still inside a library call at the deadline cannot be stopped: the process ends
// there with the run's status, and no destructor runs beside the worker.
TEST(PicturePrefetchDeathTest, AWorkerPastTheDeadlineEndsTheProcessWithTheRunsStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vxtest::TempDir dir;
    vxtest::WriteFile(dir / "a.bmp", vxtest::SolidBmp(20, 10, {255, 0, 0}));
    EXPECT_EXIT(
        {
            platform::Runtime runtime;
            picture::Prefetch(dir / "a.bmp", [](int, int, int&, int&) {
                for (;;) pause();
            });
            runtime.Finish(3);
            std::abort();  // not reached
        },
        ::testing::ExitedWithCode(3), "");
}

}  // namespace
