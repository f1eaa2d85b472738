// A settings file as a whole: read only when it is a regular file that can be read whole,
// replaced atomically, its symbolic links followed only where the kernel's protected_symlinks
// rule would follow them, and what killed writers left behind cleared.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace platform::files {

// The kernel's protected_symlinks rule: a symbolic link that lies in a folder both sticky and
// writable by everyone (/tmp) is followed only by its owner, or when the folder's owner owns it;
// anywhere else every link is followed. So a link another user planted in /tmp never leads a
// program to someone's file. The program applies it itself, whatever the system's setting.
bool MayFollowLink(mode_t folderMode, uid_t folderOwner, uid_t linkOwner, uid_t follower);

// Where following the symbolic links of a path ended.
struct LinkEnd {
    enum class Kind {
        Found,         // `path` exists and is no link; `st` says what it is
        Missing,       // nothing at `path` (a missing file, or a link to one): it may be made
        ForeignLink,   // a link that MayFollowLink refuses (for the effective user)
        TooManyLinks,  // a chain longer than the system follows, or a loop
        Failed,        // the path cannot be looked at (errno in `error`)
    };
    Kind kind = Kind::Missing;
    std::string path;   // Found, Missing: the path the links lead to
    struct stat st {};  // Found
    int error = 0;      // Failed
};

// Follows the path's symbolic links (a chain, each hop in turn, a relative link taken from the
// folder that holds it), each only where MayFollowLink allows it for the effective user. The
// folders on the way are resolved by the system (which applies its own rule to them).
LinkEnd FollowLinks(const std::string& path);

// Settings files larger than this are refused before any of them is read.
constexpr off_t kMaxSettingsBytes = 1 << 20;

// What reading a settings file found.
struct SettingsFile {
    enum class State {
        Missing,  // no file (a write makes it, at `target`)
        Read,     // read whole into `bytes`
        Refused,  // it exists but cannot be read whole: never to be written over
    };
    State state = State::Missing;
    std::string target;  // Missing, Read: the file the path names once its links are followed
    std::string bytes;   // Read: its content
    mode_t mode = 0;     // Read: its permission bits
    std::string why;     // Refused: the reason, a short Japanese text
};

// Reads the settings file at `path`. Only a regular file of at most kMaxSettingsBytes is read,
// and never waited on: a pipe, device, socket or folder (or a link to one) is refused without
// being opened, and so is a file that cannot be opened or read whole, and a link refused by
// MayFollowLink.
SettingsFile ReadSettingsFile(const std::string& path);

// Temporary files of a replacement are "<name>.XXXXXX" beside the file (six letters or digits).
// Those older than this are left by a writer that was killed; a younger one may still be being
// written by another process and is never touched.
constexpr long kStaleTemporarySeconds = 60;

// Removes the stale temporary files of `path` from its folder.
void RemoveStaleTemporaries(const std::string& path);

// Writes `data` to the file that `path` names (a link is followed as FollowLinks allows, and
// stays a link) so that a reader sees the old or the new file, never a part: a temporary file
// beside the target, synced, then renamed onto it. Keeps the target's permission bits. False
// when nothing was changed, also when a link on the way is refused.
bool ReplaceAtomically(const std::string& path, const std::string& data);

}  // namespace platform::files
