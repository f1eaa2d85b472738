// Where the user's settings live when they cannot lie beside the program.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/files.h"

namespace platform::files {

std::string UserConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg).append("/vellora-dx");
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "/tmp").append("/.config/vellora-dx");
}

bool CanWriteIn(const std::string& folder) {
    return access(folder.c_str(), W_OK) == 0;
}

}  // namespace platform::files
