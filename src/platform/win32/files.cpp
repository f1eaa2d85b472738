// Files on Windows: folder listings in the system's order, regular files opened only after
// being checked, and the home folder.
#include "platform/files.h"

#include <cstdio>
#include <cstdlib>

#include "platform/win32/files_path.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace platform::files {

struct Directory {
    HANDLE find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW entry{};
    bool pending = true;  // `entry` holds the first entry, not yet read
    std::string name;
    DirId id;
};

namespace {

std::string g_root;

// The real folder's identity: its volume and its 64-bit file index, which links do not change.
bool FolderId(const std::wstring& path, DirId& id) {
    HANDLE folder = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool read = GetFileInformationByHandle(folder, &info) != 0;
    CloseHandle(folder);
    if (!read || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
    id.dev = info.dwVolumeSerialNumber;
    id.ino = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

// True when the path names a regular file (a link is followed), never opening it.
bool IsRegularFile(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return false;
    // A name like "CON" or "NUL" reaches a device whatever folder it is in.
    HANDLE file =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool regular = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    return regular;
}

}  // namespace

FILE* OpenRegularFileStream(const std::string& path) {
    std::wstring wide = win32::Utf8ToWide(path);
    if (!IsRegularFile(wide)) return nullptr;
    return _wfopen(wide.c_str(), L"rb");
}

bool Exists(const char* path) {
    return path != nullptr &&
           GetFileAttributesW(win32::Utf8ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ExpandHome(const std::string& path) {
    if (path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/' && path[1] != '\\'))
        return path;
    const wchar_t* profile = _wgetenv(L"USERPROFILE");
    if (profile == nullptr || profile[0] == L'\0') return path;
    std::string home = PathFromWide(profile);
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    if (path.size() == 1) return home;
    return home + "/" + path.substr(2);
}

Directory* OpenDirectory(const char* path) {
    std::wstring folder = win32::Utf8ToWide(g_root + (path != nullptr ? path : ""));
    DirId id;
    if (!FolderId(folder, id)) return nullptr;
    if (!folder.empty() && folder.back() != L'/' && folder.back() != L'\\') folder += L'/';
    auto* dir = new Directory;
    dir->find = FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &dir->entry,
                                 FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (dir->find == INVALID_HANDLE_VALUE) {
        delete dir;
        return nullptr;
    }
    dir->id = id;
    return dir;
}

bool ReadDirectory(Directory* dir, DirEntry& entry) {
    if (!dir->pending && !FindNextFileW(dir->find, &dir->entry)) return false;
    dir->pending = false;
    dir->name = win32::WideToUtf8(dir->entry.cFileName);
    entry.name = dir->name.c_str();
    // A junction or a folder link counts as a folder, as a link to one does on Linux.
    entry.bDirectory = (dir->entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return true;
}

DirId DirectoryId(const Directory* dir) {
    return dir->id;
}

void CloseDirectory(Directory* dir) {
    if (dir == nullptr) return;
    FindClose(dir->find);
    delete dir;
}

void OverrideFileSystemRoot(const std::string& root) {
    g_root = root;
}

}  // namespace platform::files
