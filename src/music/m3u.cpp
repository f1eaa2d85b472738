#include "music/m3u.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/services.h"
#include "core/vinfo.h"
#include "platform/files.h"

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

void ResolveEntry(VINFO* lpVInfo, const char* lpszLine) {
    std::string entry = lpszLine;
    BackslashesToSlashes(entry);
    if (entry[0] == '/') {
        DebugTrace("GetPlayM3USoundFileName(絶対パス) / PathIsRelative()=> %s", entry.c_str());
        StoreEntry(lpVInfo, entry);
        return;
    }
    std::string folder = lpVInfo->szSoundFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    StoreEntry(lpVInfo, ResolveAgainst(folder, entry));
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
    char* lpszLine = nullptr;
    size_t nRoom = 0;
    int nResult = 0;
    // Lines are read whole, however long: a long comment stays one comment.
    while (getline(&lpszLine, &nRoom, static_cast<FILE*>(lpVInfo->fpM3u)) != -1) {
        TrimLineEnd(lpszLine);
        if (lpszLine[0] == '#' || lpszLine[0] == '\0') {
            DebugTrace("GetPlayM3USoundFileName : szM3uSoundFileName(COMMENT) => %.200s", lpszLine);
            continue;
        }
        ResolveEntry(lpVInfo, lpszLine);
        nResult = 1;
        break;
    }
    std::free(lpszLine);
    if (nResult == 0) ClosePlayList(lpVInfo);
    return nResult;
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
