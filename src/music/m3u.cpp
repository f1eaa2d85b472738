#include "music/m3u.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/services.h"
#include "core/vinfo.h"
#include "music/m3u_line.h"
#include "platform/files.h"
#include "platform/text_encoding.h"

namespace {

// Play lists made on Windows separate folders with backslashes.
void BackslashesToSlashes(std::string& path) {
    for (char& c : path)
        if (c == '\\') c = '/';
}

// The absolute form of a path relative to `folder`, with "." and ".." folded and doubled
// separators merged, made by joining texts: the process's current folder is never changed.
std::string ResolveAgainst(const std::string& folder, const std::string& relative) {
    std::string joined = folder;
    joined.push_back('/');
    joined.append(relative);
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t slash = joined.find('/', start);
        if (slash == std::string::npos) slash = joined.size();
        std::string part = joined.substr(start, slash - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string full;
    for (const std::string& part : parts) {
        full.push_back('/');
        full.append(part);
    }
    if (full.empty()) full.push_back('/');
    // A trailing separator of the entry (a folder) is kept, as _fullpath keeps it.
    if (!relative.empty() && relative.back() == '/' && full != "/") full.push_back('/');
    return full;
}

// Stores the entry's path for playing. A path too long for the system is stored empty, so
// its open fails and the music ends quietly.
void StoreEntry(VINFO* lpVInfo, const std::string& path) {
    if (path.size() >= static_cast<size_t>(MAX_PATH_BUFFER)) {
        lpVInfo->szM3uSoundFileName[0] = '\0';
        return;
    }
    std::memcpy(lpVInfo->szM3uSoundFileName, path.c_str(), path.size() + 1);
}

// The music folder as an absolute path without a trailing separator: a relative one is taken
// from the current folder, as the search of plain music files takes it.
std::string AbsoluteSoundFolder(const char* lpszFolder) {
    std::string folder = platform::files::ExpandHome(lpszFolder);
    if (folder.empty() || folder[0] != '/') {
        char szCurrent[MAX_PATH_BUFFER];
        if (getcwd(szCurrent, sizeof szCurrent) != nullptr) {
            DebugTrace("GetPlayM3USoundFileName : GetCurrentDirectory => %s", szCurrent);
            folder = std::string(szCurrent) + "/" + folder;
        }
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

void ResolveEntry(VINFO* lpVInfo, std::string entry) {
    BackslashesToSlashes(entry);
    entry = platform::files::ExpandHome(entry);
    if (entry[0] == '/') {
        DebugTrace("GetPlayM3USoundFileName(絶対パス) / PathIsRelative()=> %s", entry.c_str());
        StoreEntry(lpVInfo, entry);
        return;
    }
    StoreEntry(lpVInfo, ResolveAgainst(AbsoluteSoundFolder(lpVInfo->szSoundFolder), entry));
    DebugTrace("GetPlayM3USoundFileName : FullPathName => %s", lpVInfo->szM3uSoundFileName);
}

// Opens the next play list of the SoundList (wrapping); false when it cannot be opened.
bool OpenNextPlayList(VINFO* lpVInfo) {
    lpVInfo->nSoundPos++;
    if (lpVInfo->nSoundPos >= lpVInfo->nSoundCount) lpVInfo->nSoundPos = 0;
    const char* lpszPath = lpVInfo->lpSoundList[lpVInfo->nSoundPos];
    if (lpszPath == nullptr) return false;
    // A pipe or device named like a play list would hold the show in its open.
    lpVInfo->fpM3u = platform::files::OpenRegularFileStream(lpszPath);
    return lpVInfo->fpM3u != nullptr;
}

void ClosePlayList(VINFO* lpVInfo) {
    std::fclose(static_cast<FILE*>(lpVInfo->fpM3u));
    lpVInfo->fpM3u = nullptr;
    lpVInfo->szM3uSoundFileName[0] = '\0';
}

// Reads play-list lines until an entry; 1 with it resolved, 0 at the end of the list (closed).
int ReadEntry(VINFO* lpVInfo) {
    FILE* fp = static_cast<FILE*>(lpVInfo->fpM3u);
    char* lpszLine = lpVInfo->szM3uSoundFileName;
    // A list saved with a byte-order mark has it before its first line only.
    bool bFirstLine = std::ftell(fp) == 0;
    while (ReadPlayListLine(fp, lpszLine, MAX_PATH_BUFFER) == 1) {
        std::string_view line(lpszLine);
        if (bFirstLine) platform::text::SkipUtf8Bom(line);
        bFirstLine = false;
        if (line.empty() || line.front() == '#') {
            DebugTrace("GetPlayM3USoundFileName : szM3uSoundFileName(COMMENT) => %.200s", lpszLine);
            continue;
        }
        ResolveEntry(lpVInfo, platform::text::LineToUtf8(line));
        return 1;
    }
    ClosePlayList(lpVInfo);
    return 0;
}
}  // namespace

void TrimLineEnd(char* lpszText) {
    size_t n = std::strlen(lpszText);
    if (n >= 1 && (lpszText[n - 1] == '\r' || lpszText[n - 1] == '\n')) lpszText[n - 1] = '\0';
    if (n >= 2 && (lpszText[n - 2] == '\r' || lpszText[n - 2] == '\n')) lpszText[n - 2] = '\0';
}

int GetPlayM3USoundFileName() {
    VINFO* lpVInfo = GetVInfo();
    if (lpVInfo->nSoundCount <= 0 || lpVInfo->lpSoundList == nullptr) return 0;
    for (int nPass = 0; nPass < lpVInfo->nSoundCount; ++nPass) {
        if (lpVInfo->fpM3u == nullptr && !OpenNextPlayList(lpVInfo)) continue;
        if (ReadEntry(lpVInfo) == 1) return 1;
    }
    return 0;
}
