/*
 * File-system helpers for the Qt platform: opening regular files, reading whole files, and walking
 * directories through an opaque Directory handle. OpenDirectory puts the root set by
 * OverrideFileSystemRoot, when there is one, in front of its path; the other functions use paths
 * as given. A Directory from OpenDirectory must be released with CloseDirectory, which closes the
 * stream and frees the handle.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::files {

// `id` holds the device and inode of the opened descriptor, read once when the directory is
// opened.
struct Directory {
    DIR* dir = nullptr;
    DirId id;
};

namespace {
// Empty means no override. Otherwise the root is joined to the path by plain concatenation, so
// "/r" and "/a" give "/r/a".
std::string g_root;
}

// The type is checked twice, with stat before the open and fstat after it, so the returned
// descriptor is a regular file even if the path changed in between. O_NONBLOCK is then cleared so
// that reads block as usual. Every failure returns -1.
int OpenRegularFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    // Non-blocking, so a pipe swapped in after the check cannot hold the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

FILE* OpenRegularFileStream(const std::string& path) {
    int fd = OpenRegularFile(path);
    if (fd < 0) return nullptr;
    FILE* stream = fdopen(fd, "r");
    // If fdopen fails the descriptor is closed here; if it succeeds the stream owns it.
    if (stream == nullptr) ::close(fd);
    return stream;
}

bool Exists(const char* path) {
    struct stat st {};
    // A null path gives false and is tested before stat.
    return path != nullptr && ::stat(path, &st) == 0;
}

// Directories are refused and any other type is read to end of file. After a read error, false is
// returned and `bytes` holds what was read before it.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok;
}

Directory* OpenDirectory(const char* path) {
    int fd;
    if (g_root.empty()) {
        fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else {
        fd = ::open((g_root + path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        ::close(fd);
        return nullptr;
    }
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return nullptr;
    }
    return new Directory{dir, DirId{st.st_dev, st.st_ino}};
}

bool ReadDirectory(Directory* dir, DirEntry& entry) {
    const dirent* d = readdir(dir->dir);
    if (d == nullptr) return false;
    entry.name = d->d_name;
    // A d_type that names a kind is used as it stands. DT_UNKNOWN, which some file systems return,
    // and links need fstatat, which follows links.
    if (d->d_type == DT_DIR) {
        entry.bDirectory = true;
    } else if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
        // A link counts as what it leads to; a dangling link is an ordinary entry.
        struct stat st {};
        entry.bDirectory = fstatat(dirfd(dir->dir), d->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    } else {
        entry.bDirectory = false;
    }
    return true;
}

DirId DirectoryId(const Directory* dir) {
    return dir->id;
}

void CloseDirectory(Directory* dir) {
    if (dir == nullptr) return;
    closedir(dir->dir);
    delete dir;
}

void OverrideFileSystemRoot(const std::string& root) {
    g_root = root;
}

}  // namespace platform::files
