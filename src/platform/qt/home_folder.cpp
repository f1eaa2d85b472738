// The home folder written as "~" in paths the user types by hand.
#include <cstdlib>
#include <string>

#include "platform/files.h"

namespace platform::files {

std::string ExpandHome(const std::string& path) {
    if (path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/')) return path;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return path;
    std::string expanded = home;
    // "/home/u/" and "/home/u" name the same folder; "/" stays "/".
    while (expanded.size() > 1 && expanded.back() == '/') expanded.pop_back();
    if (path.size() == 1) return expanded;
    return (expanded == "/" ? "" : expanded) + path.substr(1);
}

}  // namespace platform::files
