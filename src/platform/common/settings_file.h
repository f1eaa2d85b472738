// A settings file as a whole: read only when it is a regular file that can be read whole,
// replaced atomically, and what killed writers left behind cleared. Each window system's back
// end reads and replaces it by its own means; the profile engine above it is shared.
#pragma once

#include <string>

namespace platform::files {

// Settings files larger than this are refused before any of them is read.
constexpr long long kMaxSettingsBytes = 1 << 20;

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
    unsigned mode = 0;   // Read: its permission bits (0444 for a read-only file)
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
