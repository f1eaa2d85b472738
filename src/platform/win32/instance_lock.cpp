// The single-instance locks: named mutexes in the session's namespace, which the system frees
// with the process however it ends.
#include <map>
#include <string>
#include <vector>

#include "platform/system.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace platform::system {

struct InstanceLock {
    HANDLE mutex = nullptr;
};

namespace {

// One lock a name, in static storage, as on the other systems: a handle forgotten by a record
// that is made again leaks nothing.
std::map<std::string, InstanceLock> g_instanceLocks;

// A mutex name may hold no backslash beyond its namespace's.
std::string MutexName(const char* name) {
    std::string text = std::string("Local\\Vellora-DX.") + (name != nullptr ? name : "");
    for (size_t i = sizeof "Local\\" - 1; i < text.size(); ++i) {
        if (text[i] == '\\') text[i] = '/';
    }
    return text;
}

}  // namespace

std::vector<std::string> InstanceLockPaths(const char* name) {
    return {MutexName(name)};
}

LockResult AcquireInstanceLock(const char* name, InstanceLock** lock, LockFile /*file*/) {
    *lock = nullptr;
    InstanceLock& slot = g_instanceLocks[name != nullptr ? name : ""];
    if (slot.mutex != nullptr) return LockResult::HeldElsewhere;  // this process holds it
    HANDLE mutex = CreateMutexW(nullptr, FALSE, win32::Utf8ToWide(MutexName(name)).c_str());
    if (mutex == nullptr) return LockResult::Unavailable;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return LockResult::HeldElsewhere;
    }
    slot.mutex = mutex;
    *lock = &slot;
    return LockResult::Taken;
}

void ReleaseInstanceLock(InstanceLock* lock) {
    if (lock == nullptr || lock->mutex == nullptr) return;
    CloseHandle(lock->mutex);
    lock->mutex = nullptr;
}

}  // namespace platform::system
