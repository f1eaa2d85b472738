#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/system.h"
#include "support/test_support.h"

namespace {

// A process that holds the instance lock until it is killed.
pid_t HoldLockInChild(const std::string& runtimeDir) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        platform::system::InstanceLock* lock = nullptr;
        char answer = platform::system::AcquireInstanceLock("Vellora-DX", &lock) ==
                              platform::system::LockResult::Taken
                          ? 'y'
                          : 'n';
        if (write(ready[1], &answer, 1) != 1) _exit(2);
        for (;;) pause();
    }
    close(ready[1]);
    char answer = 'n';
    if (read(ready[0], &answer, 1) != 1) answer = 'n';
    close(ready[0]);
    return answer == 'y' ? pid : -1;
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
    const std::string uid = std::to_string(getuid());
    const std::string missing = dir / "missing";
    struct Case {
        const char* what;
        std::string runtime;
        std::string tmp;
        std::string lockFile;
    } cases[] = {
        {"runtime folder", dir.path(), "", dir / (name + ".lock")},
        {"missing runtime folder", missing, dir.path(), dir / (name + "-" + uid + ".lock")},
        {"relative runtime folder", "run", dir.path(), dir / (name + "-" + uid + ".lock")},
        {"neither", "", missing, "/tmp/" + name + "-" + uid + ".lock"},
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

TEST(SingleInstance, UnknownCommandLineEndsWithStatus0) {
    vxtest::TempDir runtime;
    vxtest::Child child =
        vxtest::Spawn({VX_BINARY, "/x"}, {{"XDG_RUNTIME_DIR", runtime.path()}, {"DISPLAY", ""}});
    EXPECT_EQ(child.Wait(std::chrono::seconds(20)), 0);
}

}  // namespace
