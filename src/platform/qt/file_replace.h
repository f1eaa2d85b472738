// How the settings file follows symbolic links: only where the kernel's protected_symlinks rule
// would follow them.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "platform/common/settings_file.h"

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

}  // namespace platform::files
