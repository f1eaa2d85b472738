// Shared test helpers: temporary folders, files, child processes, polling with a deadline.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vxtest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Writes bytes to a file, making its folders; the whole content or a test failure.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
void MakeDirs(const std::string& path);

// The text in CP932 (Shift-JIS as Windows writes it), as files carried over from Windows hold it.
std::string ToCp932(const std::string& utf8);

// Polls the condition until it holds or the deadline passes; returns its last answer.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds deadline = std::chrono::seconds(10));

// A child process running a program with extra environment variables.
struct Child {
    pid_t pid = -1;
    // Waits for the exit with a deadline; the exit status, or -1 when it did not end in time
    // (the child is then killed) or ended by a signal.
    int Wait(std::chrono::milliseconds deadline = std::chrono::seconds(10));
    bool Running();
    void Kill(int signal);
};
Child Spawn(const std::vector<std::string>& argv,
            const std::map<std::string, std::string>& env = {});

// Sets an environment variable (nullptr: unsets it) for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    void Set(const char* value);

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Points the settings at `folder/vellora-dx.ini` for the life of the object.
class IniPlace {
public:
    explicit IniPlace(const std::string& folder);
    ~IniPlace();
    const std::string& ini() const { return ini_; }

private:
    std::string ini_;
};

}  // namespace vxtest
