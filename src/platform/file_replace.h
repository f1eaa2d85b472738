// Replacing a settings file as a whole: through a symbolic link to its target, atomically, and
// clearing what killed writers left behind.
#pragma once

#include <string>

namespace platform::files {

// The file a path finally names once every symbolic link on it is followed (the path itself
// when it is no link); the target need not exist yet. A link loop ends at the last link read.
std::string FollowLinks(const std::string& path);

// Temporary files of a replacement are "<name>.XXXXXX" beside the file (six letters or digits).
// Those older than this are left by a writer that was killed; a younger one may still be being
// written by another process and is never touched.
constexpr long kStaleTemporarySeconds = 60;

// Removes the stale temporary files of `path` from its folder.
void RemoveStaleTemporaries(const std::string& path);

// Writes `data` to the file that `path` names (a link is followed, and stays a link) so that a
// reader sees the old or the new file, never a part: a temporary file beside the target, synced,
// then renamed onto it. Keeps the target's permission bits. False when nothing was changed.
bool ReplaceAtomically(const std::string& path, const std::string& data);

}  // namespace platform::files
