// The two-pass picture search: order before sorting, caps, time limit, paths, links, files
// that change between the passes, and memory failures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <functional>

#include "app/vellora.h"
#include "catalogue/folder_scan.h"
#include "catalogue_fixture.h"
#include "platform/system.h"

namespace {

using cattest::Sorted;

class CatalogueScan : public cattest::CatalogueTest {
protected:
    std::vector<std::string> Relative(const std::vector<std::string>& paths) const {
        std::vector<std::string> relative;
        for (const std::string& path : paths) {
            EXPECT_EQ(path.compare(0, dir.path().size() + 1, dir.path() + "/"), 0) << path;
            relative.push_back(path.substr(dir.path().size() + 1));
        }
        return relative;
    }
};

// The allocator a test installs: a hook that runs on each call, with the call's number.
std::function<void*(int, size_t)> g_hook;
int g_nCalls = 0;
void* HookedAlloc(size_t nSize) {
    ++g_nCalls;
    return g_hook ? g_hook(g_nCalls, nSize) : std::malloc(nSize);
}
void InstallHook(std::function<void*(int, size_t)> hook) {
    g_nCalls = 0;
    g_hook = std::move(hook);
    SetFileListAllocator(HookedAlloc);
}

TEST_F(CatalogueScan, ExtensionPassesComeBeforeNames) {
    Touch("b.bmp");
    Touch("a.jpg");
    Touch("c.jpeg");
    UseFolder(dir.path(), 3, 0);
    ASSERT_EQ(BuildPictureList(), 1);
    EXPECT_EQ(Relative(PictureList()), (std::vector<std::string>{"a.jpg", "c.jpeg", "b.bmp"}));
}

// Inside a scan each folder is read once per pass and replayed for the other extensions; the
// list must come out exactly as from walks that read every folder each time.
TEST_F(CatalogueScan, ReplayedListingsGiveTheSameListAsFreshReads) {
    for (const char* name : {"z.jpg", "a/b.gif", "a/c/d.bmp", "a/c/e.JPEG", "f.dib", "g/h.jpg",
                             "g/i.txt", ".hidden/j.gif", "k.bmp"}) {
        Touch(name);
    }
    for (int nCap : {2147483647, 4}) {
        UseFolder(dir.path(), 6, 1, nCap);
        ASSERT_EQ(BuildPictureList(), 1);
        std::vector<std::string> fresh = PictureList();
        ReleaseVInfo();
        UseFolder(dir.path(), 6, 1, nCap);
        {
            FolderListings listings;
            ASSERT_EQ(BuildPictureList(&listings), 1);
        }
        EXPECT_EQ(PictureList(), fresh) << "cap " << nCap;
        ReleaseVInfo();
    }
}

// A daemon's SIGTERM during a long search stops it at the next folder or file, before the
// show reads its messages again.
TEST_F(CatalogueScan, ATerminationSignalStopsTheSearch) {
    for (int i = 0; i < 10; ++i) Touch("p" + std::to_string(i) + ".jpg");
    platform::system::SetTerminationHandler([] {});
    ASSERT_EQ(raise(SIGTERM), 0);
    UseFolder(dir.path(), 1, 1);
    EXPECT_EQ(BuildPictureList(), 0);
    EXPECT_EQ(GetVInfo()->nPictureCount, 0);
    // The search took the request: a later run in this process is not stopped by it.
    EXPECT_FALSE(platform::system::TakeTerminationRequest());
}

// A picture folder written by hand as "~/x" is the folder x of the home folder; the setting
// itself keeps what was written.
TEST_F(CatalogueScan, AFolderBelowTheTildeIsSearchedInTheHomeFolder) {
    Touch("home/slides/a.jpg");
    Touch("home/slides/sub/b.jpg");
    vxtest::ScopedEnv home("HOME", (dir / "home").c_str());
    UseFolder("~/slides", 1, 1);
    ASSERT_EQ(BuildPictureList(), 1);
    std::vector<std::string> found = PictureList();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found,
              (std::vector<std::string>{dir / "home/slides/a.jpg", dir / "home/slides/sub/b.jpg"}));
    EXPECT_STREQ(GetVInfo()->szPictureFolder, "~/slides");
}

TEST_F(CatalogueScan, KindsOutsideTheTableGiveAnEmptyList) {
    Touch("a.jpg");
    Touch("b.bmp");
    Touch("c.gif");
    for (int nKind : {7, -1, 100}) {
        UseFolder(dir.path(), nKind, 1);
        InitVellora();
        EXPECT_EQ(GetVInfo()->nPictureCount, 0) << nKind;
        EXPECT_EQ(GetVInfo()->lpPictureList, nullptr) << nKind;
    }
}

TEST_F(CatalogueScan, CapKeepsTheFirstMatchesInListingOrder) {
    for (int i = 0; i < 250; ++i) Touch("p" + std::to_string(i) + ".jpg");
    Touch("other.txt");
    std::vector<std::string> order = cattest::ListingOrder(dir.path());
    order.erase(std::remove(order.begin(), order.end(), "other.txt"), order.end());
    order.resize(100);
    UseFolder(dir.path(), 1, 1, 100);
    ASSERT_EQ(BuildPictureList(), 1);
    EXPECT_EQ(Relative(PictureList()), order);
}

TEST_F(CatalogueScan, SmallPreviewTakesFivePicturesIntoFixedStorage) {
    for (int i = 0; i < 20; ++i) Touch("p" + std::to_string(i) + ".jpg");
    VINFO* lpVInfo = GetVInfo();
    lpVInfo->nRunMode = MODE_PREVIEW;
    lpVInfo->nScrnWidth = 152;
    lpVInfo->nScrnHeight = 112;
    UseFolder(dir.path(), 3, 1);
    InitVellora();
    EXPECT_EQ(lpVInfo->nPictureCount, 5);
    EXPECT_EQ(PictureList().size(), 5u);
}

// Each reading of the clock moves it on, so every folder entered is later than the last.
TEST_F(CatalogueScan, TimeLimitStopsEnteringFoldersButOpenFoldersFinish) {
    Touch("r1.jpg");
    Touch("r2.jpg");
    Touch("d1/f.jpg");
    Touch("d1/f2.jpg");
    Touch("d1/d2/g.jpg");
    struct Row {
        uint32_t dwStart;
        uint32_t dwStep;
        int expected;
    };
    const Row rows[] = {
        {0, 4000, 4},            // root at 4 s, d1 at 8 s, d2 at 12 s is past 10 s
        {0, 6000, 2},            // root at 6 s, d1 at 12 s is already past
        {0, 11000, 0},           // past the limit before the root is entered
        {0xFFFFF000u, 1000, 5},  // the tick wraps: still 1 s, 2 s, 3 s after the start
    };
    for (const Row& row : rows) {
        platform::clock::ManualClock clock;
        clock.now = row.dwStart;
        clock.onTick = [&](platform::clock::ManualClock& c) { c.Advance(row.dwStep); };
        platform::clock::InstallManualClock(&clock);
        int nCount = 0;
        GetSearchFileNum(dir.path().c_str(), "jpg", nCount, 1, 1000, row.dwStart, 10000);
        platform::clock::InstallManualClock(nullptr);
        EXPECT_EQ(nCount, row.expected) << "step " << row.dwStep;
    }
}

TEST_F(CatalogueScan, InitVelloraGivesFifteenSecondsToAllCountingPasses) {
    Touch("a.jpg");
    Touch("sub/b.jpeg");
    Touch("sub/c.bmp");
    Touch("sub/deep/d.gif");
    platform::clock::ManualClock clock;
    // One reading for the start, then one per folder entered by the one counting walk of all
    // the kinds: the root 7 s and sub 14 s after the start; deep comes 21 s after it, too late.
    clock.onTick = [](platform::clock::ManualClock& c) { c.Advance(7000); };
    platform::clock::InstallManualClock(&clock);
    UseFolder(dir.path(), 6, 1);
    InitVellora();
    EXPECT_EQ(Relative(PictureList()),
              (std::vector<std::string>{"a.jpg", "sub/b.jpeg", "sub/c.bmp"}));
}

TEST_F(CatalogueScan, TrailingSeparatorAndRootJoinTheSameWay) {
    Touch("a.jpg");
    Touch("sub/b.jpg");
    for (const std::string& folder : {dir.path(), dir.path() + "/"}) {
        ReleaseVInfo();
        UseFolder(folder, 1, 1);
        InitVellora();
        EXPECT_EQ(PictureList(), (std::vector<std::string>{dir / "a.jpg", dir / "sub/b.jpg"}))
            << folder;
    }
    // The temporary folder stands in for the root of the file system.
    platform::files::OverrideFileSystemRoot(dir.path());
    ReleaseVInfo();
    UseFolder("/", 1, 1);
    InitVellora();
    EXPECT_EQ(PictureList(), (std::vector<std::string>{"/a.jpg", "/sub/b.jpg"}));
}

TEST_F(CatalogueScan, LinkedFoldersAreFollowedAndEachFolderIsReadOnce) {
    vxtest::TempDir outside;
    vxtest::WriteFile(outside / "out.jpg", "");
    Touch("a.jpg");
    Touch("sub/b.jpg");
    Symlink(dir.path(), "sub/up");   // a link to an ancestor
    Symlink(dir / "sub", "again");   // a second way into sub
    Symlink(".", "self");            // a folder that contains itself
    Symlink(outside.path(), "ext");  // a folder elsewhere
    UseFolder(dir.path(), 1, 1);
    InitVellora();
    std::vector<std::string> names;
    for (const std::string& path : PictureList()) names.push_back(path.substr(path.rfind('/') + 1));
    EXPECT_EQ(Sorted(names), (std::vector<std::string>{"a.jpg", "b.jpg", "out.jpg"}));
    std::vector<std::string> relative = Relative(PictureList());
    EXPECT_NE(std::find(relative.begin(), relative.end(), "ext/out.jpg"), relative.end());
    // A second walk (the next extension) starts with nothing remembered.
    int nCount = 0;
    GetSearchFileNum(dir.path().c_str(), "jpg", nCount, 1, 1000, 0, 0xFFFFFFFFu);
    GetSearchFileNum(dir.path().c_str(), "JPG", nCount, 1, 1000, 0, 0xFFFFFFFFu);
    EXPECT_EQ(nCount, 6);
}

// Root opens every folder, so the scan runs in a child that has given root up.
TEST_F(CatalogueScan, UnreadableFolderIsSkipped) {
    Touch("a.jpg");
    Touch("closed/b.jpg");
    Touch("open/c.jpg");
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod((dir / "closed").c_str(), 0), 0);
    UseFolder(dir.path(), 1, 1);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        BuildPictureList();
        std::vector<std::string> listed = Sorted(PictureList());
        _exit(listed == std::vector<std::string>{dir / "a.jpg", dir / "open/c.jpg"} ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: wrong list, 2: could not give up root";
}

// Files that appear or vanish between the passes: the array is made between them.
TEST_F(CatalogueScan, FilesChangedBetweenThePasses) {
    struct Row {
        const char* what;
        std::function<void(const vxtest::TempDir&)> change;
        size_t expected;
    };
    const Row rows[] = {
        {"added", [](const vxtest::TempDir& d) { vxtest::WriteFile(d / "new.jpg", ""); }, 3},
        {"removed", [](const vxtest::TempDir& d) { unlink((d / "b.jpg").c_str()); }, 2},
        {"all removed",
         [](const vxtest::TempDir& d) {
             for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) unlink((d / n).c_str());
         },
         0},
    };
    for (const Row& row : rows) {
        for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) Touch(n);
        unlink((dir / "new.jpg").c_str());
        ReleaseVInfo();
        InstallHook([&](int nCall, size_t nSize) {
            if (nCall == 1) {
                EXPECT_EQ(nSize, 3 * sizeof(char*)) << row.what;
                row.change(dir);
            }
            return std::malloc(nSize);
        });
        UseFolder(dir.path(), 1, 0);
        InitVellora();
        EXPECT_EQ(static_cast<size_t>(GetVInfo()->nPictureCount), row.expected) << row.what;
        EXPECT_EQ(PictureList().size(), row.expected) << row.what;
        if (row.expected == 0) {
            EXPECT_EQ(GetVInfo()->lpPictureList, nullptr);
        }
    }
}

TEST_F(CatalogueScan, ArrayWithoutMemoryLeavesTheListEmpty) {
    Touch("a.jpg");
    InstallHook([](int, size_t) -> void* { return nullptr; });
    int nBoxes = 0;
    platform::system::SetMessageBoxAnswerer([&](const platform::system::BoxRequest&) {
        ++nBoxes;
        return platform::system::IDOK;
    });
    UseFolder(dir.path(), 3, 1);
    InitVellora();
    EXPECT_EQ(GetVInfo()->nPictureCount, 0);
    EXPECT_EQ(GetVInfo()->lpPictureList, nullptr);
    EXPECT_EQ(nBoxes, 0);
}

// The first path copy fails: its folder's walk ends with a message, the rest goes on.
TEST_F(CatalogueScan, PathWithoutMemoryShowsTheSystemErrorAndGoesOn) {
    for (const char* n : {"a/x.jpg", "a/y.jpg", "b/z.jpg", "b/v.jpg", "b/w.jpeg"}) Touch(n);
    InstallHook([](int nCall, size_t nSize) { return nCall == 2 ? nullptr : std::malloc(nSize); });
    std::vector<platform::system::BoxRequest> boxes;
    platform::system::SetMessageBoxAnswerer([&](const platform::system::BoxRequest& request) {
        boxes.push_back(request);
        return platform::system::IDOK;
    });
    UseFolder(dir.path(), 1, 1);
    ASSERT_EQ(BuildPictureList(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "システムエラー");
    EXPECT_EQ(boxes[0].style, platform::system::BoxStyle::Ok);
    const std::string prefix = "メモリーの確保に失敗しました(0) ";
    ASSERT_EQ(boxes[0].text.compare(0, prefix.size(), prefix), 0) << boxes[0].text;
    std::string failed = Relative({boxes[0].text.substr(prefix.size())})[0];
    // The failed file's folder lost the rest of its walk; the other folder and the jpeg pass
    // kept theirs.
    std::vector<std::string> expected = {"a/x.jpg", "a/y.jpg", "b/w.jpeg"};
    if (failed[0] == 'a') expected = {"b/v.jpg", "b/w.jpeg", "b/z.jpg"};
    EXPECT_EQ(Sorted(Relative(PictureList())), expected) << "failed on " << failed;
    EXPECT_EQ(GetVInfo()->nPictureCount, 3);
}

TEST_F(CatalogueScan, CapOfZeroOrBelowGivesAnEmptyList) {
    Touch("a.jpg");
    for (int nMax : {0, -5}) {
        UseFolder(dir.path(), 3, 1, nMax);
        InitVellora();
        EXPECT_EQ(GetVInfo()->nPictureCount, 0) << nMax;
        EXPECT_EQ(GetVInfo()->lpPictureList, nullptr) << nMax;
    }
}

// The window closing during the search ends it at once; the list is not ordered.
TEST_F(CatalogueScan, EndFlagStopsTheSearch) {
    for (const char* n : {"a.jpg", "b.jpg", "y.bmp", "z.bmp", "sub/c.jpg"}) Touch(n);
    VINFO* lpVInfo = GetVInfo();
    // During counting: the flag is up when the second folder is entered.
    platform::clock::ManualClock clock;
    int nTicks = 0;
    clock.onTick = [&](platform::clock::ManualClock&) {
        if (++nTicks == 3) lpVInfo->bEndFlag = 1;  // start, root, then sub
    };
    platform::clock::InstallManualClock(&clock);
    UseFolder(dir.path(), 3, 1);
    InitVellora();
    EXPECT_EQ(lpVInfo->nPictureCount, 0);
    EXPECT_EQ(lpVInfo->lpPictureList, nullptr);
    platform::clock::InstallManualClock(nullptr);

    // During collecting: the flag goes up as the first bmp path is stored (calls: the array,
    // three jpg paths, then the bmp); nothing after it is taken and the order is not applied.
    lpVInfo->bEndFlag = 0;
    lpVInfo->nDisplayOrder = 0;
    lpVInfo->nPicturePos = 4;
    InstallHook([&](int nCall, size_t nSize) {
        if (nCall == 5) lpVInfo->bEndFlag = 1;
        return std::malloc(nSize);
    });
    InitVellora();
    EXPECT_EQ(lpVInfo->nPictureCount, 4);
    std::vector<std::string> listed = Relative(PictureList());
    EXPECT_EQ(Sorted(std::vector<std::string>(listed.begin(), listed.begin() + 3)),
              (std::vector<std::string>{"a.jpg", "b.jpg", "sub/c.jpg"}));
    EXPECT_EQ(listed[3].substr(1), ".bmp");
    EXPECT_EQ(lpVInfo->nPicturePos, 4);
}

// Paths up to the system's 4095 bytes are taken; a longer one is skipped.
TEST_F(CatalogueScan, JoinedPathsBeyondTheSystemLimitAreSkipped) {
    std::string deep = dir.path();
    while (deep.size() < 3900) {
        deep += "/" + std::string(200, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    int fd = open(deep.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    size_t nRoom = 4095 - deep.size() - 1;  // the longest name that still fits
    std::string fits = std::string(nRoom - 4, 'f') + ".jpg";
    std::string tooLong = std::string(nRoom - 3, 'g') + ".jpg";
    for (const std::string& name : {fits, tooLong, std::string("short.jpg")}) {
        int file = openat(fd, name.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(file, 0) << name.size();
        close(file);
    }
    close(fd);
    UseFolder(dir.path(), 1, 1);
    InitVellora();
    EXPECT_EQ(PictureList(), (std::vector<std::string>{deep + "/" + fits, deep + "/short.jpg"}));
}

}  // namespace
