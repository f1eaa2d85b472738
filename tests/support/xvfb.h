// A private X server for tests of real windows: Xvfb on a free display number, stopped when
// the object goes.
#pragma once

#include <sys/types.h>

#include <string>

namespace vxtest {

// How a server starts unlike the usual one.
struct XvfbOptions {
    // Reset the server whenever its last client leaves, as Xvfb and Xorg do unless told not to.
    // The server is then taken as ready once it says it listens, without a connection of the
    // test's own (whose end would reset it).
    bool resetWhenIdle = false;
    // A folder where the server keeps its screen as the file Xvfb_screen0 (XWD), to be read
    // without a connection.
    std::string frameBufferDir;
};

class Xvfb {
public:
    // Starts Xvfb with one screen of the geometry (WxHxDEPTH) and waits until it answers.
    explicit Xvfb(const std::string& screen = "1280x720x24", const XvfbOptions& options = {});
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
