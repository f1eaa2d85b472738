// The single-instance locks: files locked with flock in the runtime folder, else in a private
// folder of the user's in the temporary folder, each checked to be the user's own.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/system.h"

namespace platform::system {

struct InstanceLock {
    int fd = -1;
    std::string path;
    bool bRemoveOnRelease = false;
};

namespace {

// One lock a name, in static storage, so a handle forgotten by a record that is re-initialised
// (the settings dialog does so) leaks nothing.
std::map<std::string, InstanceLock> g_instanceLocks;

// A file removed on release can be opened by another process just before it goes; such a
// process then locks a file no one else sees and tries again, a few times at most.
constexpr int kLockAttempts = 8;

// Where a lock file may lie: a folder of its own, or one the program keeps private.
struct LockPlace {
    std::string folder;
    bool bPrivate = false;
};

enum class Check { Usable, Unmakeable, Refused };

// The folders a lock is looked for in, in order.
std::vector<LockPlace> LockPlaces() {
    std::vector<LockPlace> places;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') places.push_back({runtime, false});
    const std::string privateName = "/vellora-dx-" + std::to_string(geteuid());
    const char* tmp = std::getenv("TMPDIR");
    if (tmp != nullptr && tmp[0] == '/') places.push_back({tmp + privateName, true});
    places.push_back({"/tmp" + privateName, true});
    return places;
}

std::string ModeText(mode_t mode) {
    char text[16];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// The one line that says why a folder or file is not used for the lock.
Check Refuse(const std::string& path, const std::string& why) {
    ReportProblem("二重起動防止のロックに使えません: " + path + " (" + why + ")");
    return Check::Refused;
}

// Makes the private folder when it is missing; a folder that is a link, not the user's, or
// open to others is refused, since another user could then swap the lock files in it.
Check CheckPrivateFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return Check::Unmakeable;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return Check::Unmakeable;
    if (S_ISLNK(st.st_mode)) return Refuse(folder, "シンボリックリンクです");
    if (!S_ISDIR(st.st_mode)) return Refuse(folder, "フォルダではありません");
    if (st.st_uid != geteuid()) return Refuse(folder, "他のユーザーのフォルダです");
    if ((st.st_mode & 077) != 0)
        return Refuse(folder, "他のユーザーも使える権限です: " + ModeText(st.st_mode));
    return Check::Usable;
}

// Opens the lock file, never through a link; *fd is set when it is Usable. A file another user
// owns is refused: whoever owns it could hold it forever and keep every start away.
Check OpenLockFile(const std::string& path, int* fd) {
    *fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (*fd < 0) {
        if (errno == ELOOP) return Refuse(path, "シンボリックリンクです");
        return Check::Unmakeable;  // a missing or read-only folder: the next one
    }
    struct stat st {};
    const char* why = nullptr;
    if (fstat(*fd, &st) != 0) {
        why = "調べられません";
    } else if (!S_ISREG(st.st_mode)) {
        why = "通常のファイルではありません";
    } else if (st.st_uid != geteuid()) {
        why = "他のユーザーのファイルです";
    }
    if (why == nullptr) return Check::Usable;
    ::close(*fd);
    *fd = -1;
    return Refuse(path, why);
}

// True when the path still names the open file (it was not removed or replaced meanwhile).
bool StillNamed(const std::string& path, int fd) {
    struct stat named {};
    struct stat open {};
    return ::lstat(path.c_str(), &named) == 0 && fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// Takes the lock on the file at `path` into `slot`.
LockResult LockFileAt(const std::string& path, InstanceLock& slot, Check& check) {
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        int fd = -1;
        check = OpenLockFile(path, &fd);
        if (check != Check::Usable) return LockResult::Unavailable;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return LockResult::HeldElsewhere;
        }
        if (StillNamed(path, fd)) {
            slot.fd = fd;
            slot.path = path;
            return LockResult::Taken;
        }
        ::close(fd);
    }
    return LockResult::HeldElsewhere;
}

std::string LockFileName(const char* name) {
    return std::string("/") + name + ".lock";
}

}  // namespace

std::vector<std::string> InstanceLockPaths(const char* name) {
    std::vector<std::string> paths;
    for (const LockPlace& place : LockPlaces()) paths.push_back(place.folder + LockFileName(name));
    return paths;
}

LockResult AcquireInstanceLock(const char* name, InstanceLock** lock, LockFile file) {
    *lock = nullptr;
    InstanceLock& slot = g_instanceLocks[name];
    if (slot.fd >= 0) return LockResult::HeldElsewhere;  // this process holds it
    for (const LockPlace& place : LockPlaces()) {
        Check check = place.bPrivate ? CheckPrivateFolder(place.folder) : Check::Usable;
        if (check == Check::Refused) return LockResult::Unavailable;
        if (check == Check::Unmakeable) continue;
        LockResult result = LockFileAt(place.folder + LockFileName(name), slot, check);
        if (check == Check::Unmakeable) continue;
        if (result == LockResult::Taken) {
            slot.bRemoveOnRelease = file == LockFile::RemovedOnRelease;
            *lock = &slot;
        }
        return result;
    }
    return LockResult::Unavailable;
}

void ReleaseInstanceLock(InstanceLock* lock) {
    if (lock == nullptr || lock->fd < 0) return;
    // Removed while still held, so no other process can take this file between the two steps.
    if (lock->bRemoveOnRelease) ::unlink(lock->path.c_str());
    flock(lock->fd, LOCK_UN);
    ::close(lock->fd);
    lock->fd = -1;
}

}  // namespace platform::system
