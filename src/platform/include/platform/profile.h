// The INI ("private profile") functions over a settings file.
//
// The file: only a regular file of at most 1 MiB is read, and never waited on. One that exists
// but cannot be read whole (no permission, a read error, a pipe, device or folder, larger than
// 1 MiB, a symbolic link another user left in a sticky folder open to all, as the kernel's
// protected_symlinks rule has it) reads as missing, is said once a run on standard error, and is
// never written.
// Reading: a missing file, section or key, or an empty value, gives the default. Section and
// key names match without regard to ASCII case; values are trimmed of blanks and tabs, and a
// value in double or single quotes loses the quotes. Each line is decided on its own: valid
// UTF-8 is UTF-8, anything else is read as CP932 (text carried over from Windows). A UTF-8
// byte-order mark at the start is skipped.
// Writing: creates file, section or key as needed, replaces the value of an existing key and
// leaves every other line byte for byte; a byte-order mark stays. A file with no UTF-8 text
// beyond ASCII is turned into UTF-8 as a whole on its first write; in a UTF-8 file, CP932 lines
// are kept as they are unless the write replaces them. The file is replaced atomically
// (temporary file beside it, fsync, rename), so it is always either the old or the new file; a
// symbolic link that the rule allows is written through to its target and stays a link; temporary
// files that killed writers left beside it are removed once they are a minute old; a read-only file
// is left alone.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform::profile {

// The decimal number the value begins with (a leading minus allowed), 0 when it begins with
// no number, the default when absent or empty. Values beyond the int range are clamped.
int GetInt(const char* section, const char* key, int defaultValue, const std::string& path);

// Copies the value (or the default) into `buffer`, cut to size - 1 bytes at a character
// boundary, and returns the number of bytes copied.
size_t GetString(const char* section, const char* key, const char* defaultValue, char* buffer,
                 size_t size, const std::string& path);

// Writes key=value into the section. Returns false when the file could not be replaced
// (read-only file, unwritable folder, a file that cannot be read whole); nothing is changed then.
bool WriteString(const char* section, const char* key, const char* value, const std::string& path);

// Writes several keys, in order, as one replacement of the file: each key behaves as with
// WriteString, and a reader sees all of them or none.
bool WriteStrings(const char* section,
                  const std::vector<std::pair<std::string, std::string>>& entries,
                  const std::string& path);

}  // namespace platform::profile
