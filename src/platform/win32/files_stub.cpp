// Placeholder definitions until the Windows back end of this service is written.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "platform/win32/windows_api.h"

namespace platform::files {
void CloseDirectory(Directory* dir) {}
DirId DirectoryId(const Directory* dir) {
    return {};
}
bool Exists(const char* path) {
    return {};
}
std::string ExpandHome(const std::string& path) {
    return {};
}
Directory* OpenDirectory(const char* path) {
    return nullptr;
}
FILE* OpenRegularFileStream(const std::string& path) {
    return nullptr;
}
bool ReadDirectory(Directory* dir, DirEntry& entry) {
    return {};
}
}  // namespace platform::files
