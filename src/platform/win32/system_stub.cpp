// Placeholder definitions until the Windows back end of this service is written.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "platform/common/settings_file.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace picture {
class Prefetcher {};
}  // namespace picture
Runtime::Runtime() = default;
Runtime::~Runtime() = default;
// Passes the exit status back unchanged, with nothing to finish.
int Runtime::Finish(int exitStatus) {
    return exitStatus;
}
}  // namespace platform

namespace platform::system {
std::string ExecutablePath() {
    return {};
}
// Reports Unavailable and never writes through lock.
LockResult AcquireInstanceLock(const char* name, InstanceLock** lock, LockFile file) {
    return LockResult::Unavailable;
}
void ReleaseInstanceLock(InstanceLock* lock) {}
// Shows nothing and answers IDOK, as if the user confirmed.
int MessageBox(Window* owner, const char* text, const char* caption, BoxStyle style) {
    return IDOK;
}
bool OpenUrl(const char* url) {
    return false;
}
// Always false, so chosen is never written.
bool BrowseForFolder(Window* owner, const char* prompt, const std::string& start,
                     std::string& chosen) {
    return false;
}
// Reports success, with nothing to open.
bool OpenWindowSystem() {
    return true;
}
void SetTerminationHandler(std::function<void()> handler) {}
bool TakeTerminationRequest() {
    return false;
}
bool TraceEnabled() {
    return false;
}
void DebugOutput(const char* text) {}
}  // namespace platform::system

namespace platform::files {
// An empty settings file, whatever the path.
SettingsFile ReadSettingsFile(const std::string& path) {
    return {};
}
// Reports failure without writing anything.
bool ReplaceAtomically(const std::string& path, const std::string& data) {
    return false;
}
}  // namespace platform::files
