/*
 * Provides the portable test helpers: a uniquely named temporary folder removed with its contents,
 * whole-file writes and reads, polling with a deadline, and scoped objects that put back an
 * environment variable or the executable path when they go. Errors from the filesystem are taken
 * through error codes, so nothing here throws; only the folder and the write report a non-fatal
 * test failure.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "platform/system.h"

namespace vxtest {

TempDir::TempDir() {
    // A name no other test process picks: the folder is made only if it did not exist.
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // create_directory returns false when the name is taken, so a folder another process made is
    // skipped. If all 100 tries fail, path_ stays empty.
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "vxtest.%08x", random());
        std::error_code error;
        if (std::filesystem::create_directory(base / name, error)) {
            // Forward slashes, as the program's own paths have them on every system.
            path_ = (base / name).generic_string();
            return;
        }
    }
    ADD_FAILURE() << "cannot make a temporary folder in " << base.string();
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Give back write permission first, so read-only fixtures can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Symlinks are skipped so the permission change never follows one to a target outside the
        // folder.
        if (!it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
}

void MakeDirs(const std::string& path) {
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // Parent folders are made first; a bare file name has an empty parent, whose failure is
    // ignored.
    MakeDirs(std::filesystem::path(path).parent_path().string());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream state is checked after the write, so a failed open and a short write both fail
    // the test.
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool FileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (condition()) return true;
        // The condition is asked once more after the deadline, so one that became true during the
        // last sleep still counts. A zero deadline asks it twice.
        if (std::chrono::steady_clock::now() >= end) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is kept only when the variable was set, so the destructor can tell unset from
    // empty.
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
}

ScopedEnv::~ScopedEnv() {
    // With no old value the variable is unset again.
    Set(old_ ? old_->c_str() : nullptr);
}

IniPlace::IniPlace(const std::string& folder) : ini_(folder + "/vellora-dx.ini") {
    platform::system::OverrideExecutablePath(folder + "/vellora-dx");
}

IniPlace::~IniPlace() {
    platform::system::OverrideExecutablePath("");
}

}  // namespace vxtest
