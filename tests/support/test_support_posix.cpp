// The test helpers that differ between systems, on Linux: CP932 through iconv, child processes
// through fork and exec, the environment through setenv.
#include <gtest/gtest.h>
#include <iconv.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/test_support.h"

namespace vxtest {

std::string ToCp932(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    // No UTF-8 character is shorter than its one- or two-byte CP932 form, so this buffer holds any
    // conversion in one call. For example, 写 takes three bytes in and two out.
    std::string out(utf8.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    // On failure the part converted so far is still returned.
    if (iconv(cd, &in, &inLeft, &dst, &dstLeft) == static_cast<size_t>(-1))
        ADD_FAILURE() << "no CP932 form of " << utf8;
    iconv_close(cd);
    // dstLeft is the unused tail, so this trims to the bytes written.
    out.resize(out.size() - dstLeft);
    return out;
}

Child Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    Child child;
    child.pid = fork();
    // Only the child sets the extra variables, so the test process's environment is untouched.
    // execv does not search PATH, so argv[0] must be a path.
    if (child.pid == 0) {
        for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // _exit skips the parent's exit handlers and buffered output in the child; 127 marks an
        // exec that failed.
        _exit(127);
    }
    return child;
}

int Child::Wait(std::chrono::milliseconds deadline) {
    if (pid <= 0) return -1;
    int status = 0;
    bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, deadline);
    if (!ended) {
        // After the deadline the child is killed and reaped with a blocking wait, and pid is
        // cleared so later calls see no child.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        pid = -1;
        return -1;
    }
    pid = -1;
    // An end by signal gives -1, the same as a timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Child::Running() {
    if (pid <= 0) return false;
    // waitpid answers 0 only while the child still runs.
    return waitpid(pid, nullptr, WNOHANG) == 0;
}

void Child::Kill(int signal) {
    if (pid > 0) kill(pid, signal);
}

void ScopedEnv::Set(const char* value) {
    if (value != nullptr) {
        setenv(name_, value, 1);
    } else {
        unsetenv(name_);
    }
}

}  // namespace vxtest
