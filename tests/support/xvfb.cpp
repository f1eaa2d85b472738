/*
 * Runs a private Xvfb server as a child process and stops it again. The constructor passes the
 * write end of a pipe through -displayfd and reads back the display number the server picks.
 * Unless resetWhenIdle is set, it then polls with a throwaway Xlib connection until clients are
 * accepted. display_ is set only at the very end, so an empty display means some step failed. The
 * destructor sends SIGTERM and falls back to SIGKILL after ten seconds.
 */
#include "support/xvfb.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <vector>

#include "support/test_support.h"

namespace vxtest {
namespace {

// Reads the display number Xvfb writes once it listens; empty when it does not in time.
std::string ReadDisplayNumber(int fd, std::chrono::milliseconds deadline) {
    // Reads one byte at a time up to the newline, recomputing the time left before each poll;
    // "99\n" gives "99". A timeout or end of pipe drops any partial number.
    std::string number;
    auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        pollfd entry{fd, POLLIN, 0};
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        end - std::chrono::steady_clock::now())
                                        .count());
        if (poll(&entry, 1, left > 0 ? left : 0) <= 0) break;
        char c = 0;
        ssize_t n = read(fd, &c, 1);
        if (n <= 0) break;
        if (c == '\n') return number;
        number.push_back(c);
    }
    return {};
}

// The connection is closed right away; the server counts it as a client, which is why -noreset
// matters.
bool Answers(const std::string& display) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return false;
    XCloseDisplay(connection);
    return true;
}

}  // namespace

Xvfb::Xvfb(const std::string& screen, const XvfbOptions& options) {
    int fds[2];
    // Without a pipe pid_ stays -1, so ok() is false and the destructor does nothing.
    if (pipe(fds) != 0) return;
    std::vector<std::string> args = {
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"};
    // -noreset: without it the server resets whenever its last client leaves (the readiness
    // check below is one), and a client connecting during the reset is refused.
    if (!options.resetWhenIdle) args.push_back("-noreset");
    if (!options.frameBufferDir.empty()) {
        args.push_back("-fbdir");
        args.push_back(options.frameBufferDir);
    }
    std::vector<char*> argv;
    // argv points into args, built before the fork so the child only has to exec.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        // The write end stays open across exec, so Xvfb can write the number to that descriptor.
        close(fds[0]);
        execv("/usr/bin/Xvfb", argv.data());
        _exit(127);
    }
    // The parent drops its write end so that read sees end of file if Xvfb exits without writing.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    std::string number = ReadDisplayNumber(fds[0], std::chrono::seconds(20));
    close(fds[0]);
    if (number.empty()) return;
    std::string name = ":" + number;
    // With resetWhenIdle the number alone is taken as readiness, since a test connection's end
    // would reset the server.
    if (options.resetWhenIdle || WaitUntil([&] { return Answers(name); }, std::chrono::seconds(20)))
        display_ = name;
}

Xvfb::~Xvfb() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // The blocking waitpid after SIGKILL reaps the server so no zombie is left.
    if (!WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; },
                   std::chrono::seconds(10))) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
}

std::string SelfExecutable() {
    char path[PATH_MAX] = {};
    // readlink writes no terminating NUL, so the length comes from n; failure gives an empty
    // string.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

}  // namespace vxtest
