// Files: whole-file reading, directory enumeration and the home folder in typed paths.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform::files {

// Reads the whole file into `bytes`. False when the file cannot be opened or is not read whole.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Opens the file for reading only when it is a regular file, never waiting: a pipe, device,
// socket or folder is refused before the open, and again on the open descriptor (the name may
// have changed in between). The descriptor (close-on-exec, blocking reads), or -1.
int OpenRegularFile(const std::string& path);

// The same as a stdio stream opened for reading ("r"), or nullptr.
FILE* OpenRegularFileStream(const std::string& path);

// A path the user wrote by hand (a folder setting, a play-list entry) as meant: "~" alone or
// "~/" at the start stands for the home folder ($HOME; %USERPROFILE% on Windows). Anything else
// ("~user/" too), or any path while $HOME is unset or empty, is returned as it is.
std::string ExpandHome(const std::string& path);

// The user's own folder for this program's settings: "$XDG_CONFIG_HOME/vellora-dx" (an absolute
// $XDG_CONFIG_HOME), else "$HOME/.config/vellora-dx" on Linux; "%APPDATA%/Vellora-DX" on Windows.
// It may not exist yet: the first settings write makes it.
std::string UserConfigFolder();

// True when this user can make files in the folder (Windows' Program Files and System32 refuse
// users without saying so in any attribute, so there a file is really made and removed).
bool CanWriteIn(const std::string& folder);

// An open folder listing.
struct Directory;

// One entry of a listing. `name` stays valid until the next ReadDirectory or CloseDirectory.
struct DirEntry {
    const char* name = nullptr;
    bool bDirectory = false;  // a folder, or a symbolic link that leads to one
};

// The real folder behind an open listing (links resolved): equal ids are the same folder. Wide
// enough for every system's numbers (Windows' file index is 64 bits).
struct DirId {
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    bool operator==(const DirId&) const = default;
};

// Opens a folder's listing (a link to a folder is followed); nullptr when it cannot be opened.
Directory* OpenDirectory(const char* path);

// True when something exists at the path (a link is followed).
bool Exists(const char* path);

// The next entry in the order the system delivers them, "." and ".." included; false at the
// end. Types come from the listing itself; only links and entries of unknown type are looked up.
bool ReadDirectory(Directory* dir, DirEntry& entry);

// The real folder behind the listing.
DirId DirectoryId(const Directory* dir);

// Closes the listing; nullptr is ignored.
void CloseDirectory(Directory* dir);

// Tests: OpenDirectory takes every path below this folder, so a walk of "/" can run over a
// temporary tree. Empty restores the real root.
void OverrideFileSystemRoot(const std::string& root);

}  // namespace platform::files
