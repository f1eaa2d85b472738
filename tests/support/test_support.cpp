#include "support/test_support.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/system.h"

namespace vxtest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vxtest.XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = name.data();
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Give back write permission first, so read-only fixtures can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (!it->is_symlink(ignored)) chmod(it->path().c_str(), 0755);
    }
    std::filesystem::remove_all(path_, ignored);
}

void MakeDirs(const std::string& path) {
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    MakeDirs(std::filesystem::path(path).parent_path().string());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool FileExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

std::string ToCp932(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    std::string out(utf8.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    if (iconv(cd, &in, &inLeft, &dst, &dstLeft) == static_cast<size_t>(-1))
        ADD_FAILURE() << "no CP932 form of " << utf8;
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return out;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

Child Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    Child child;
    child.pid = fork();
    if (child.pid == 0) {
        for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return child;
}

int Child::Wait(std::chrono::milliseconds deadline) {
    if (pid <= 0) return -1;
    int status = 0;
    bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, deadline);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        pid = -1;
        return -1;
    }
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Child::Running() {
    if (pid <= 0) return false;
    return waitpid(pid, nullptr, WNOHANG) == 0;
}

void Child::Kill(int signal) {
    if (pid > 0) kill(pid, signal);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
}

ScopedEnv::~ScopedEnv() {
    Set(old_ ? old_->c_str() : nullptr);
}

void ScopedEnv::Set(const char* value) {
    if (value != nullptr) {
        setenv(name_, value, 1);
    } else {
        unsetenv(name_);
    }
}

IniPlace::IniPlace(const std::string& folder) : ini_(folder + "/vellora-dx.ini") {
    platform::system::OverrideExecutablePath(folder + "/vellora-dx");
}

IniPlace::~IniPlace() {
    platform::system::OverrideExecutablePath("");
}

}  // namespace vxtest
