#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/system.h"
#include "support/test_support.h"

namespace {

// A child process that runs `take` and, when it answers true, stays until it is killed (holding
// what it took); its process id, or -1 (and no child) when it answered false.
pid_t HoldInChild(const std::function<bool()>& take) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        char answer = take() ? 'y' : 'n';
        if (write(ready[1], &answer, 1) != 1) _exit(2);
        for (;;) pause();
    }
    close(ready[1]);
    char answer = 'n';
    if (read(ready[0], &answer, 1) != 1) answer = 'n';
    close(ready[0]);
    if (answer == 'y') return pid;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// A process that holds the instance lock until it is killed.
pid_t HoldLockInChild(const std::string& runtimeDir) {
    return HoldInChild([&] {
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        platform::system::InstanceLock* lock = nullptr;
        return platform::system::AcquireInstanceLock("Vellora-DX", &lock) ==
               platform::system::LockResult::Taken;
    });
}

TEST(SingleInstance, SecondStartEndsAtOnceWithStatus0WhateverItsArguments) {
    vxtest::TempDir runtime;
    vxtest::TempDir home;
    pid_t holder = HoldLockInChild(runtime.path());
    ASSERT_GT(holder, 0);

    const std::vector<std::vector<std::string>> commandLines = {
        {}, {"/c"}, {"/s"}, {"/p", "123"}, {"/x"},
    };
    for (const auto& args : commandLines) {
        std::vector<std::string> argv{VX_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        vxtest::Child second = vxtest::Spawn(argv, {{"XDG_RUNTIME_DIR", runtime.path()},
                                                    {"QT_QPA_PLATFORM", "offscreen"},
                                                    {"HOME", home.path()}});
        EXPECT_EQ(second.Wait(std::chrono::seconds(20)), 0)
            << "arguments: " << (args.empty() ? "(none)" : args[0]);
    }

    // The system frees the lock however the holder ends.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    platform::system::InstanceLock* lock = nullptr;
    EXPECT_EQ(platform::system::AcquireInstanceLock("Vellora-DX", &lock),
              platform::system::LockResult::Taken);
    platform::system::ReleaseInstanceLock(lock);
    unsetenv("XDG_RUNTIME_DIR");
}

// The lock goes to the first folder where its file can be made.
TEST(SingleInstance, LockFallsBackFromTheRuntimeFolderToTheTemporaryFolderToTmp) {
    vxtest::TempDir dir;
    const std::string name = "vx-lock-test-" + std::to_string(getpid());
    const std::string own = "vellora-dx-" + std::to_string(geteuid());
    const std::string missing = dir / "missing";
    struct Case {
        const char* what;
        std::string runtime;
        std::string tmp;
        std::string lockFile;
    } cases[] = {
        {"runtime folder", dir.path(), "", dir / (name + ".lock")},
        {"missing runtime folder", missing, dir.path(), dir / (own + "/" + name + ".lock")},
        {"relative runtime folder", "run", dir.path(), dir / (own + "/" + name + ".lock")},
        {"neither", "", missing, "/tmp/" + own + "/" + name + ".lock"},
    };
    const char* savedTmp = std::getenv("TMPDIR");
    const std::string tmpBefore = savedTmp != nullptr ? savedTmp : "";
    for (const Case& c : cases) {
        setenv("XDG_RUNTIME_DIR", c.runtime.c_str(), 1);
        setenv("TMPDIR", c.tmp.c_str(), 1);
        platform::system::InstanceLock* lock = nullptr;
        EXPECT_EQ(platform::system::AcquireInstanceLock(name.c_str(), &lock),
                  platform::system::LockResult::Taken)
            << c.what;
        EXPECT_TRUE(vxtest::FileExists(c.lockFile)) << c.what;
        platform::system::ReleaseInstanceLock(lock);
        std::remove(c.lockFile.c_str());
    }
    unsetenv("XDG_RUNTIME_DIR");
    if (savedTmp != nullptr) {
        setenv("TMPDIR", tmpBefore.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

// No runtime folder, and the temporary folder the test's own, for the life of the object.
struct TemporaryFolderOnly {
    explicit TemporaryFolderOnly(const std::string& tmp) : tmpdir("TMPDIR", tmp.c_str()) {}
    vxtest::ScopedEnv runtime{"XDG_RUNTIME_DIR", nullptr};
    vxtest::ScopedEnv tmpdir;
};

constexpr uid_t kNobody = 65534;

// A process that holds an advisory lock on the file (made if missing, then given to `owner`)
// until it is killed; -1 when it could not.
pid_t HoldFileInChild(const std::string& path, uid_t owner) {
    return HoldInChild([&] {
        int fd = open(path.c_str(), O_RDWR | O_CREAT, 0666);
        return fd >= 0 && fchown(fd, owner, owner) == 0 && fchmod(fd, 0666) == 0 &&
               flock(fd, LOCK_EX | LOCK_NB) == 0;
    });
}

// The private lock folder, and a lock file in it, that another user could have made or could
// swap: each is refused with one line naming it, and the program goes on without a lock.
TEST(SingleInstance, ForeignOrOpenLockPlacesAreRefusedWithOneLine) {
    const std::string name = "vx-refusal-" + std::to_string(getpid());
    const std::string own = "vellora-dx-" + std::to_string(geteuid());
    struct Case {
        const char* what;
        bool needsRoot;
        // Prepares the private folder in `tmp`; the path the line must name.
        std::function<std::string(const std::string& tmp, pid_t& holder)> prepare;
    } cases[] = {
        {"the folder is a symbolic link", false,
         [&](const std::string& tmp, pid_t&) {
             vxtest::MakeDirs(tmp + "/elsewhere");
             chmod((tmp + "/elsewhere").c_str(), 0700);
             EXPECT_EQ(symlink("elsewhere", (tmp + "/" + own).c_str()), 0);
             return tmp + "/" + own;
         }},
        {"the folder is another user's", true,
         [&](const std::string& tmp, pid_t&) {
             EXPECT_EQ(mkdir((tmp + "/" + own).c_str(), 0700), 0);
             EXPECT_EQ(chown((tmp + "/" + own).c_str(), kNobody, kNobody), 0);
             return tmp + "/" + own;
         }},
        {"the folder is open to everyone", false,
         [&](const std::string& tmp, pid_t&) {
             EXPECT_EQ(mkdir((tmp + "/" + own).c_str(), 0700), 0);
             EXPECT_EQ(chmod((tmp + "/" + own).c_str(), 0777), 0);
             return tmp + "/" + own;
         }},
        {"the lock file is another user's and held", true,
         [&](const std::string& tmp, pid_t& holder) {
             EXPECT_EQ(mkdir((tmp + "/" + own).c_str(), 0700), 0);
             const std::string file = tmp + "/" + own + "/" + name + ".lock";
             holder = HoldFileInChild(file, kNobody);
             EXPECT_GT(holder, 0);
             return file;
         }},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && geteuid() != 0) continue;  // only root can give a file away
        SCOPED_TRACE(c.what);
        vxtest::TempDir tmp;
        pid_t holder = -1;
        const std::string refused = c.prepare(tmp.path(), holder);
        TemporaryFolderOnly place(tmp.path());
        platform::system::InstanceLock* lock = nullptr;
        testing::internal::CaptureStderr();
        platform::system::LockResult result =
            platform::system::AcquireInstanceLock(name.c_str(), &lock);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, platform::system::LockResult::Unavailable);
        EXPECT_EQ(lock, nullptr);
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_EQ(errors.rfind("vellora-dx: ", 0), 0U) << errors;
        EXPECT_NE(errors.find(refused + " ("), std::string::npos) << errors;
        if (holder > 0) {
            kill(holder, SIGKILL);
            waitpid(holder, nullptr, 0);
        }
        platform::system::ReleaseInstanceLock(lock);
    }
}

// A lock taken to be removed (a daemon window's) leaves no file once released; the others stay
// for the next run. The private folder is made as the user's own, closed to others.
TEST(SingleInstance, OnlyLocksTakenToBeRemovedLeaveNoFile) {
    vxtest::TempDir tmp;
    TemporaryFolderOnly place(tmp.path());
    const std::string folder = tmp / ("vellora-dx-" + std::to_string(geteuid()));
    const struct {
        const char* name;
        platform::system::LockFile file;
        bool stays;
    } cases[] = {
        {"Vellora-DX", platform::system::LockFile::Kept, true},
        {"Vellora-DX-window-42", platform::system::LockFile::RemovedOnRelease, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::system::InstanceLock* lock = nullptr;
        ASSERT_EQ(platform::system::AcquireInstanceLock(c.name, &lock, c.file),
                  platform::system::LockResult::Taken);
        const std::string path = folder + "/" + c.name + ".lock";
        EXPECT_TRUE(vxtest::FileExists(path));
        platform::system::ReleaseInstanceLock(lock);
        EXPECT_EQ(vxtest::FileExists(path), c.stays);
        // Taken again by a later run, removed or not.
        ASSERT_EQ(platform::system::AcquireInstanceLock(c.name, &lock, c.file),
                  platform::system::LockResult::Taken);
        platform::system::ReleaseInstanceLock(lock);
    }
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700U);
    EXPECT_EQ(st.st_uid, geteuid());
}

TEST(SingleInstance, UnknownCommandLineEndsWithStatus0) {
    vxtest::TempDir runtime;
    vxtest::Child child =
        vxtest::Spawn({VX_BINARY, "/x"}, {{"XDG_RUNTIME_DIR", runtime.path()}, {"DISPLAY", ""}});
    EXPECT_EQ(child.Wait(std::chrono::seconds(20)), 0);
}

}  // namespace
