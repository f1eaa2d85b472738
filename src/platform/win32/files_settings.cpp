// The settings file on Windows: read only when it is a regular file that can be read whole, and
// replaced through a temporary file beside it that is flushed and then moved onto it.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "platform/common/settings_file.h"
#include "platform/win32/files_path.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace platform::files {
namespace {

// Random suffix length; with 62 possible characters that gives 62^6, about 5.7e10, names.
constexpr size_t kTemporaryLetters = 6;
// Only name collisions use up attempts; any other failure ends WriteTemporary at once.
constexpr int kTemporaryAttempts = 16;

// Closes a file handle when the scope ends.
struct HeldFile {
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~HeldFile() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

// Folder part before the last slash of either kind, or "." for a bare name: "C:/a/s.ini" gives
// "C:/a".
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TooLargeText() {
    // Shifting by 20 turns bytes into whole MiB, rounding down: a limit of 3145728 bytes shows as
    // 3.
    return "大きすぎます (" + std::to_string(kMaxSettingsBytes >> 20) + " MiB まで)";
}

// Why a settings file could not be read, for the user.
std::string ReadErrorText(DWORD error) {
    // A denied open and a file held by another process without read sharing are both told to the
    // user as missing permission.
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
        return "読み取りの権限がありません";
    if (error == ERROR_CANT_RESOLVE_FILENAME)
        return "シンボリックリンクが多すぎるか、循環しています";
    return "読み取りエラー: " + std::to_string(error);
}

// Only state and why are set; target stays empty.
SettingsFile Refused(std::string why) {
    SettingsFile file;
    file.state = SettingsFile::State::Refused;
    file.why = std::move(why);
    return file;
}

// A missing file and a missing folder on its path both count as no file yet.
bool IsMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The path a symbolic link leads to (the path itself for any other file), in our form.
std::string FinalPath(const std::string& path, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return path;
    // Opening without FILE_FLAG_OPEN_REPARSE_POINT follows the link; read-attributes access with
    // full sharing disturbs no other opener.
    HeldFile file{CreateFileW(win32::Utf8ToWide(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) return path;
    // A result at or above the buffer size is the size needed, not a path, so it falls back to the
    // path given.
    wchar_t buffer[32768];
    DWORD length = GetFinalPathNameByHandleW(file.handle, buffer, 32768, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= 32768) return path;
    std::wstring_view final(buffer, length);
    // The prefix is eight characters: "\\?\UNC\srv\share\s.ini" becomes "//srv/share/s.ini".
    if (final.starts_with(L"\\\\?\\UNC\\")) return "//" + PathFromWide(final.substr(8));
    // "\\?\C:\Data\s.ini" becomes "C:/Data/s.ini".
    if (final.starts_with(L"\\\\?\\")) final.remove_prefix(4);
    return PathFromWide(final);
}

// The whole of the open file, refusing one that is or grows larger than the limit.
SettingsFile ReadOpenFile(HANDLE handle, const std::string& target, DWORD attributes) {
    // Pipes, consoles and other non-disk handles are refused before any read.
    if (GetFileType(handle) != FILE_TYPE_DISK) return Refused("通常のファイルではありません");
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size)) return Refused(ReadErrorText(GetLastError()));
    // Checked here and again per chunk, because the file can grow between the size query and the
    // reads.
    if (size.QuadPart > kMaxSettingsBytes) return Refused(TooLargeText());
    SettingsFile file;
    file.target = target;
    // Windows has only a read-only flag, so it maps to one of two POSIX-style modes.
    file.mode = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0644;
    char chunk[65536];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(handle, chunk, sizeof chunk, &read, nullptr))
            return Refused(ReadErrorText(GetLastError()));
        if (read == 0) break;
        if (file.bytes.size() + read > static_cast<size_t>(kMaxSettingsBytes))
            return Refused(TooLargeText());
        file.bytes.append(chunk, read);
    }
    // Read is set only once the whole file has arrived; every early return hands back a Refused
    // record.
    file.state = SettingsFile::State::Read;
    return file;
}

// True for a name made from "<base>.XXXXXX" by ReplaceAtomically.
bool IsTemporaryOf(std::string_view entry, std::string_view base) {
    // For base "s.ini", "s.ini.aB3x9Q" has 5 + 1 + 6 = 12 characters.
    if (entry.size() != base.size() + 1 + kTemporaryLetters) return false;
    if (entry.substr(0, base.size()) != base || entry[base.size()] != '.') return false;
    for (char c : entry.substr(base.size() + 1)) {
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letter) return false;
    }
    return true;
}

std::string RandomLetters() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator(std::random_device{}() ^ GetCurrentProcessId() ^
                                  static_cast<unsigned>(GetTickCount64()));
    // sizeof counts the closing NUL: 62 letters make sizeof 63, so the last index picked is 61.
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string letters;
    for (size_t i = 0; i < kTemporaryLetters; ++i) letters += kLetters[pick(generator)];
    return letters;
}

// Makes the folder and its missing parents.
void MakeMissingFolders(const std::string& folder) {
    // Starting at index 1 keeps a leading slash from giving an empty first part.
    for (size_t slash = folder.find_first_of("/\\", 1);;
         slash = folder.find_first_of("/\\", slash + 1)) {
        std::string part = folder.substr(0, slash);
        // A drive part is skipped: "C:/Users/a" tries "C:/Users", then "C:/Users/a"; failures,
        // such as a folder that exists, are ignored.
        if (!part.empty() && part.back() != ':')
            CreateDirectoryW(win32::Utf8ToWide(part).c_str(), nullptr);
        if (slash == std::string::npos) break;
    }
}

bool WriteAll(HANDLE handle, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        DWORD written = 0;
        // At most 1 MiB per call, so the count fits WriteFile's DWORD.
        DWORD part = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 20));
        // A write of zero bytes counts as failure, else the loop would never end.
        if (!WriteFile(handle, data.data() + done, part, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

// Writes the data into a new temporary file beside `target`; its name, or empty.
std::string WriteTemporary(const std::string& target, const std::string& data) {
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        std::string name = target + "." + RandomLetters();
        std::wstring wide = win32::Utf8ToWide(name);
        // CREATE_NEW never opens an existing file, so a name in use is never overwritten.
        HeldFile file{CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr)};
        if (file.handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return std::string();
        }
        // The flush puts the data on disk before the move; returning closes the handle through
        // HeldFile.
        if (WriteAll(file.handle, data) && FlushFileBuffers(file.handle)) return name;
        // A file opened without sharing cannot be deleted while open; clearing the handle stops
        // HeldFile closing it twice.
        CloseHandle(file.handle);
        file.handle = INVALID_HANDLE_VALUE;
        DeleteFileW(wide.c_str());
        return std::string();
    }
    return std::string();
}

}  // namespace

SettingsFile ReadSettingsFile(const std::string& path) {
    DWORD attributes = GetFileAttributesW(win32::Utf8ToWide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Missing gives a record with only the target set; other errors refuse.
        DWORD error = GetLastError();
        if (!IsMissing(error)) return Refused(ReadErrorText(error));
        SettingsFile file;
        file.target = path;
        return file;
    }
    const std::string target = FinalPath(path, attributes);
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return Refused("通常のファイルではありません");
    HeldFile file{CreateFileW(win32::Utf8ToWide(target).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (!IsMissing(error)) return Refused(ReadErrorText(error));
        SettingsFile missing;  // gone since it was looked at
        missing.target = target;
        return missing;
    }
    // Attributes are read again from the target, as a link's own lack its read-only flag.
    return ReadOpenFile(file.handle, target, GetFileAttributesW(win32::Utf8ToWide(target).c_str()));
}

void RemoveStaleTemporaries(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string base = NameOf(path);
    WIN32_FIND_DATAW entry{};
    // The wildcard narrows the listing; IsTemporaryOf keeps only exact temporary names.
    HANDLE find = FindFirstFileW(win32::Utf8ToWide(folder + "/" + base + ".*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    auto ticks = [](const FILETIME& time) {
        return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    constexpr uint64_t kTicksPerSecond = 10000000;  // FILETIME counts 100 ns
    do {
        const std::string name = win32::WideToUtf8(entry.cFileName);
        if (!IsTemporaryOf(name, base)) continue;
        if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
            0)
            continue;
        const uint64_t written = ticks(entry.ftLastWriteTime);
        // A future write time would wrap the unsigned subtraction, so it is checked first; 60
        // stale seconds means 600000000 ticks.
        if (ticks(now) > written &&
            ticks(now) - written > static_cast<uint64_t>(kStaleTemporarySeconds) * kTicksPerSecond)
            DeleteFileW(win32::Utf8ToWide(folder + "/" + name).c_str());
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}

bool ReplaceAtomically(const std::string& path, const std::string& data) {
    DWORD attributes = GetFileAttributesW(win32::Utf8ToWide(path).c_str());
    std::string target = path;
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (!IsMissing(GetLastError())) return false;
        MakeMissingFolders(FolderOf(target));
    } else {
        if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) return false;
        // Replacing the link's target keeps the link; moving onto the link would replace it with a
        // plain file.
        target = FinalPath(path, attributes);
    }
    // Leftovers of unfinished writes are cleared before a new temporary is added beside them.
    RemoveStaleTemporaries(target);
    const std::string temporary = WriteTemporary(target, data);
    if (temporary.empty()) return false;
    // The temporary lies in the target's folder, so this is one rename; MOVEFILE_WRITE_THROUGH
    // returns only once it is on disk.
    if (!MoveFileExW(win32::Utf8ToWide(temporary).c_str(), win32::Utf8ToWide(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Removing the temporary leaves only the old settings after a failed move.
        DeleteFileW(win32::Utf8ToWide(temporary).c_str());
        return false;
    }
    return true;
}

}  // namespace platform::files
