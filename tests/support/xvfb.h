// A private X server for tests of real windows: Xvfb on a free display number, stopped when
// the object goes.
#pragma once

#include <sys/types.h>

#include <string>

namespace vxtest {

class Xvfb {
public:
    // Starts Xvfb with one screen of the geometry (WxHxDEPTH) and waits until it answers.
    explicit Xvfb(const std::string& screen = "1280x720x24");
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // True once the server answers; display() is then its name (":N").
    bool ok() const { return !display_.empty(); }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The path of the running test program (to run parts of it again in a child process).
std::string SelfExecutable();

}  // namespace vxtest
