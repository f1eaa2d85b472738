/*
 * Reads and rewrites a settings file through its chain of symbolic links, following each link only
 * where MayFollowLink allows it. ReadSettingsFile and ReplaceAtomically both begin with
 * FollowLinks, which returns the final path and its stat. Reading then opens that path without
 * following links and checks the opened file again. Writing creates a temporary file beside the
 * target with mkstemp, gives it the target's permission bits, writes and syncs it, renames it over
 * the target and syncs the folder. Old leftover temporaries are removed before each write, and a
 * refusal carries a reason for the user in `why`.
 */
#include "platform/qt/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::files {
namespace {

// FollowLinks reports TooManyLinks when the path it reaches after this many hops is still a link,
// so a loop always ends.
constexpr int kMaxLinkHops = 40;  // as many as the system follows itself
// kTemporaryLetters must equal the number of X's in this suffix, because IsTemporaryOf uses it to
// recognise leftovers.
constexpr const char* kTemporarySuffix = ".XXXXXX";
constexpr size_t kTemporaryLetters = 6;

// For example, "a/b" gives "a", "/a" gives "/", and "a" gives ".". A trailing slash is only cut
// off, so "a/" gives "a".
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// "/x/settings" gives "settings", the prefix that this target's temporary files carry.
std::string NameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text of the symbolic link open as `fd` (O_PATH | O_NOFOLLOW); false when it cannot be read.
bool ReadLinkAt(int fd, std::string& target) {
    std::vector<char> buffer(256);
    for (;;) {
        // An empty name with the link's own descriptor reads the link that `fd` names, not one
        // inside a folder.
        ssize_t n = readlinkat(fd, "", buffer.data(), buffer.size());
        if (n < 0) return false;
        // readlinkat neither terminates nor reports truncation, so a result that fills the buffer
        // may be cut off. It is read again with twice the room: 256, then 512, and so on.
        if (static_cast<size_t>(n) < buffer.size()) {
            target.assign(buffer.data(), static_cast<size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string TooLargeText() {
    // The shift turns bytes into whole MiB, rounding down.
    return "大きすぎます (" + std::to_string(kMaxSettingsBytes >> 20) + " MiB まで)";
}

// Why a settings file could not be read, for the user.
std::string ReadErrorText(int error) {
    if (error == EACCES || error == EPERM) return "読み取りの権限がありません";
    if (error == ELOOP) return "シンボリックリンクが多すぎるか、循環しています";
    return std::string("読み取りエラー: ") + std::strerror(error);
}

SettingsFile Refused(std::string why) {
    SettingsFile file;
    file.state = SettingsFile::State::Refused;
    file.why = std::move(why);
    return file;
}

// The whole of the open regular file, refusing one that is or grows larger than the limit.
SettingsFile ReadOpenFile(int fd, const std::string& target) {
    struct stat st {};
    // The fstat runs on the opened descriptor, so these checks apply to what was actually opened
    // and not to the name.
    if (fstat(fd, &st) != 0) return Refused(ReadErrorText(errno));
    if (!S_ISREG(st.st_mode)) return Refused("通常のファイルではありません");
    if (st.st_size > kMaxSettingsBytes) return Refused(TooLargeText());
    SettingsFile file;
    file.target = target;
    // Keeps the permission, set-id and sticky bits and drops the file type.
    file.mode = st.st_mode & 07777;
    file.bytes.reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return Refused(ReadErrorText(errno));
        }
        // The limit is checked again while reading, because the file can grow after the fstat.
        if (file.bytes.size() + static_cast<size_t>(n) > static_cast<size_t>(kMaxSettingsBytes))
            return Refused(TooLargeText());
        file.bytes.append(chunk, static_cast<size_t>(n));
    }
    file.state = SettingsFile::State::Read;
    return file;
}

// True for a name that mkstemp made from "<base>.XXXXXX".
bool IsTemporaryOf(std::string_view entry, std::string_view base) {
    // With the base "settings", "settings.a1B2c3" matches (8 + 1 + 6 = 15 characters). Neither
    // "settings.a1B2c" nor "settings.a1B2c!" matches.
    if (entry.size() != base.size() + 1 + kTemporaryLetters) return false;
    if (entry.substr(0, base.size()) != base || entry[base.size()] != '.') return false;
    for (char c : entry.substr(base.size() + 1)) {
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letter) return false;
    }
    return true;
}

// Loops because write may write only part of the data. EINTR is retried, and any other error
// returns false with errno still set.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes the folder and its missing parents. Private (0700), as folders made in the user's
// configuration folder ought to be: the settings name the user's own folders.
void MakeMissingFolders(const std::string& folder) {
    // The search starts at index 1 so that a leading '/' does not give an empty first prefix. For
    // "/a/b" this makes "/a", then "/a/b" (substr up to npos is the whole path). Errors, including
    // EEXIST, are ignored: a folder that could not be made shows up later as mkstemp failing.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos) break;
    }
}

// Syncing the folder makes the rename durable. A failure here is ignored because the file's
// contents were already synced.
void SyncFolder(const std::string& folder) {
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    fsync(dir);
    ::close(dir);
}

}  // namespace

// For example, a link in a folder with mode 01777 that root owns, where the link belongs to user
// 1000, is followed only when the follower is 1000. A link in that folder owned by root is
// followed for anyone.
bool MayFollowLink(mode_t folderMode, uid_t folderOwner, uid_t linkOwner, uid_t follower) {
    const bool stickyAndOpenToAll = (folderMode & S_ISVTX) != 0 && (folderMode & S_IWOTH) != 0;
    return !stickyAndOpenToAll || linkOwner == follower || linkOwner == folderOwner;
}

LinkEnd FollowLinks(const std::string& path) {
    LinkEnd end;
    std::string current = path;
    for (int hop = 0;; ++hop) {
        // Looked at without being opened: a pipe or a device is never waited on here.
        int fd = ::open(current.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // errno is read here before any other call can change it.
            end.kind = errno == ENOENT ? LinkEnd::Kind::Missing : LinkEnd::Kind::Failed;
            end.error = errno;
            end.path = current;
            return end;
        }
        struct stat st {};
        std::string text;
        struct stat folder {};
        if (fstat(fd, &st) != 0) {
            end.kind = LinkEnd::Kind::Failed;
        } else if (!S_ISLNK(st.st_mode)) {
            end.kind = LinkEnd::Kind::Found;
            end.path = current;
            end.st = st;
        } else if (hop == kMaxLinkHops) {
            end.kind = LinkEnd::Kind::TooManyLinks;
        } else if (::stat(FolderOf(current).c_str(), &folder) != 0) {
            end.kind = LinkEnd::Kind::Failed;
        } else if (!MayFollowLink(folder.st_mode, folder.st_uid, st.st_uid, geteuid())) {
            end.kind = LinkEnd::Kind::ForeignLink;
        } else if (!ReadLinkAt(fd, text)) {
            end.kind = LinkEnd::Kind::Failed;
        } else {
            ::close(fd);
            // A relative link is relative to the folder that holds the link.
            current = !text.empty() && text[0] == '/' ? text : FolderOf(current) + "/" + text;
            continue;
        }
        // errno still holds the value from the failed call, since close has not run yet.
        if (end.kind == LinkEnd::Kind::Failed) end.error = errno;
        ::close(fd);
        return end;
    }
}

// When nothing is found, the result is a default SettingsFile with only `target` set: the path
// where a new file may be created.
SettingsFile ReadSettingsFile(const std::string& path) {
    LinkEnd end = FollowLinks(path);
    switch (end.kind) {
        case LinkEnd::Kind::Found:
            break;
        case LinkEnd::Kind::Missing: {
            SettingsFile file;
            file.target = end.path;
            return file;
        }
        case LinkEnd::Kind::ForeignLink:
            return Refused("誰でも書き込めるフォルダにある、他のユーザーのシンボリックリンクです");
        case LinkEnd::Kind::TooManyLinks:
            return Refused(ReadErrorText(ELOOP));
        case LinkEnd::Kind::Failed:
            return Refused(ReadErrorText(end.error));
    }
    // These checks use the stat from FollowLinks, so a pipe, a device or an oversized file is
    // refused before any open.
    if (!S_ISREG(end.st.st_mode)) return Refused("通常のファイルではありません");
    if (end.st.st_size > kMaxSettingsBytes) return Refused(TooLargeText());
    // Non-blocking and not through a link, so a pipe or link swapped in meanwhile cannot hold
    // the open or lead elsewhere; what was opened is checked again.
    int fd = ::open(end.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) {
        // ENOENT means the file disappeared between the lookup and the open, so it is treated like
        // a missing file.
        if (errno != ENOENT) return Refused(ReadErrorText(errno));
        SettingsFile file;  // gone since it was looked at
        file.target = end.path;
        return file;
    }
    SettingsFile file = ReadOpenFile(fd, end.path);
    ::close(fd);
    return file;
}

// Only regular files whose names match "<name>.XXXXXX" and whose mtime is more than
// kStaleTemporarySeconds old are unlinked, so a temporary file another writer is using now
// survives. lstat keeps a link with such a name from being judged by its target.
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
        if (lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (now - st.st_mtime > kStaleTemporarySeconds) ::unlink(name.c_str());
    }
    closedir(dir);
}

// Returns false, writing nothing, unless the links end at a regular file or at nothing. The final
// target is replaced, so the links leading to it stay in place.
bool ReplaceAtomically(const std::string& path, const std::string& data) {
    LinkEnd end = FollowLinks(path);
    if (end.kind == LinkEnd::Kind::Found && !S_ISREG(end.st.st_mode)) return false;
    if (end.kind != LinkEnd::Kind::Found && end.kind != LinkEnd::Kind::Missing) return false;
    const std::string& target = end.path;
    if (end.kind == LinkEnd::Kind::Missing) MakeMissingFolders(FolderOf(target));
    RemoveStaleTemporaries(target);
    std::string pattern = target + kTemporarySuffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    // A new file gets 0644 and an existing one keeps its permission bits. The fchmod is needed
    // because mkstemp creates the file with mode 0600.
    mode_t mode = end.kind == LinkEnd::Kind::Found ? end.st.st_mode & 07777 : 0644;
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, data) && fsync(fd) == 0;
    // close always runs. Its result is checked too, because it can report a delayed write error.
    ok = (::close(fd) == 0) && ok;
    // rename within the same folder replaces the target in one step, so a reader sees either the
    // old contents or the new, never a mix.
    if (ok) ok = std::rename(name.data(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(name.data());
        return false;
    }
    SyncFolder(FolderOf(target));
    return true;
}

}  // namespace platform::files
