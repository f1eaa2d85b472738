/*
 * Replaces a file through a temporary sibling. FollowLinks resolves the path's symbolic links
 * first, so the link itself stays in place. Stale temporaries of earlier killed writers are
 * cleared, and the new content is written, synced and renamed over the target, followed by a sync
 * of the folder.
 */
#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <vector>

namespace platform::files {
namespace {

constexpr int kMaxLinkHops = 40;  // as many as the system follows itself
constexpr const char* kTemporarySuffix = ".XXXXXX";
constexpr size_t kTemporaryLetters = 6;

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text of a symbolic link; false when the path is no link.
bool ReadLink(const std::string& path, std::string& target) {
    std::vector<char> buffer(256);
    for (;;) {
        // A read that fills the buffer may be cut short, so the buffer doubles and the link is
        // read again.
        ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) return false;
        if (static_cast<size_t>(n) < buffer.size()) {
            target.assign(buffer.data(), static_cast<size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// True for a name that mkstemp made from "<base>.XXXXXX".
bool IsTemporaryOf(std::string_view entry, std::string_view base) {
    // For base "settings.ini", the entry "settings.ini.a1B2c3" passes: 12 + 1 + 6 = 19 characters,
    // then a dot and six letters or digits.
    if (entry.size() != base.size() + 1 + kTemporaryLetters) return false;
    if (entry.substr(0, base.size()) != base || entry[base.size()] != '.') return false;
    for (char c : entry.substr(base.size() + 1)) {
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letter) return false;
    }
    return true;
}

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        // write may take less than asked, so the loop continues from where it stopped; an
        // interrupted call is retried.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Syncing the folder makes the rename itself durable; failures are ignored.
void SyncFolder(const std::string& folder) {
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    fsync(dir);
    ::close(dir);
}

}  // namespace

std::string FollowLinks(const std::string& path) {
    std::string current = path;
    std::string target;
    // After 40 hops the path reached is returned even if it is still a link. "/home/u/conf"
    // linking to "real/conf" becomes "/home/u/real/conf".
    for (int hop = 0; hop < kMaxLinkHops && ReadLink(current, target); ++hop) {
        // A relative link is relative to the folder that holds the link.
        current = !target.empty() && target[0] == '/' ? target : FolderOf(current) + "/" + target;
    }
    return current;
}

void RemoveStaleTemporaries(const std::string& path) {
    std::string folder = FolderOf(path);
    std::string base = NameOf(path);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, base)) continue;
        std::string name = folder + "/" + entry->d_name;
        struct stat st {};
        // lstat does not follow links, so only a regular file that matches the pattern is removed,
        // never what a link points to.
        if (lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (now - st.st_mtime > kStaleTemporarySeconds) ::unlink(name.c_str());
    }
    closedir(dir);
}

bool ReplaceAtomically(const std::string& path, const std::string& data) {
    std::string target = FollowLinks(path);
    RemoveStaleTemporaries(target);
    std::string pattern = target + kTemporarySuffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    struct stat st {};
    mode_t mode = 0644;
    // The new file takes the target's permission bits, or 0644 when there is no target yet.
    if (stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, data) && fsync(fd) == 0;
    // A failed close can mean data never reached the disk, so it fails the replacement too.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = std::rename(name.data(), target.c_str()) == 0;
    // On any failure the temporary is removed and the target remains as it was.
    if (!ok) {
        ::unlink(name.data());
        return false;
    }
    SyncFolder(FolderOf(target));
    return true;
}

}  // namespace platform::files
