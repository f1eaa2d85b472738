#include "catalogue/folder_scan.h"

#include <cstring>
#include <string>
#include <unordered_set>

#include "catalogue/file_list.h"
#include "catalogue/file_match.h"
#include "host/vinfo.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

struct DirIdHash {
    size_t operator()(const platform::files::DirId& id) const {
        return std::hash<unsigned long long>()(static_cast<unsigned long long>(id.ino) * 31u +
                                               static_cast<unsigned long long>(id.dev));
    }
};

// One walk over a folder tree for one extension. The path of the folder being read is kept
// in one buffer that grows by "/name" on the way down, so deep trees cost no copies.
struct Walk {
    const char* lpszExt;
    int bLowerFolder;
    int nMax;
    int& nCount;
    bool bCounting;
    uint32_t dwStartTick;
    uint32_t dwLimit;
    char** lpList;
    std::string path;
    // Every real folder is entered once per walk, so links that loop back cannot make the
    // walk endless or list a file twice.
    std::unordered_set<platform::files::DirId, DirIdHash> visited;
};

int IsEnd() {
    return GetVInfo()->bEndFlag == 1;
}

void ReportNoMemory(const Walk& walk) {
    std::string text =
        "メモリーの確保に失敗しました(" + std::to_string(walk.nCount) + ") " + walk.path;
    platform::system::MessageBox(GetVInfo()->hWnd, text.c_str(), "システムエラー",
                                 platform::system::BoxStyle::Ok);
}

// Stores a copy of walk.path at the end of the list; 0 when the copy can't be allocated.
int StorePath(Walk& walk) {
    char* lpszCopy = static_cast<char*>(AllocFileListMemory(walk.path.size() + 1));
    if (lpszCopy == nullptr) return 0;
    std::memcpy(lpszCopy, walk.path.c_str(), walk.path.size() + 1);
    walk.lpList[walk.nCount] = lpszCopy;
    ++walk.nCount;
    return 1;
}

// Takes a matching file (its path in walk.path); 0 when this folder's walk must stop.
int TakeFile(Walk& walk) {
    if (walk.bCounting) {
        ++walk.nCount;
        if (walk.nCount >= walk.nMax) {
            walk.nCount = walk.nMax;
            return 0;
        }
        return 1;
    }
    if (walk.nCount >= walk.nMax) return 0;
    if (!StorePath(walk)) {
        ReportNoMemory(walk);
        return 0;
    }
    return 1;
}

void WalkFolder(Walk& walk) {
    if (IsEnd()) return;
    if (walk.bCounting) {
        // Tested only here, as a folder is entered: folders already open finish counting.
        if (static_cast<uint32_t>(platform::clock::Tick() - walk.dwStartTick) > walk.dwLimit) {
            return;
        }
        if (walk.nCount >= walk.nMax) {
            walk.nCount = walk.nMax;
            return;
        }
    }
    // The root folder's path is empty here (its '/' was cut), and its entries join as "/name".
    platform::files::Directory* dir =
        platform::files::OpenDirectory(walk.path.empty() ? "/" : walk.path.c_str());
    if (dir == nullptr) return;
    if (!walk.visited.insert(platform::files::DirectoryId(dir)).second) {
        platform::files::CloseDirectory(dir);
        return;
    }
    const size_t nBase = walk.path.size();
    bool bFirst = true;
    platform::files::DirEntry entry;
    while (platform::files::ReadDirectory(dir, entry)) {
        if (!bFirst) {
            if (IsEnd()) break;
            if (!walk.bCounting && walk.nCount >= walk.nMax) break;
        }
        bFirst = false;
        if (std::strcmp(entry.name, ".") == 0 || std::strcmp(entry.name, "..") == 0) continue;
        // A path beyond the system's limit could be neither opened nor loaded: skip it.
        size_t nName = std::strlen(entry.name);
        if (nBase + 1 + nName > static_cast<size_t>(MAX_PATH_BUFFER - 1)) continue;
        if (entry.bDirectory) {
            if (walk.bLowerFolder != 1) continue;
            walk.path.append(1, '/').append(entry.name, nName);
            WalkFolder(walk);
            walk.path.resize(nBase);
            continue;
        }
        if (!IsMatchFile(entry.name, 0, walk.lpszExt)) continue;
        walk.path.append(1, '/').append(entry.name, nName);
        int bGoOn = TakeFile(walk);
        walk.path.resize(nBase);
        if (!bGoOn) break;
    }
    platform::files::CloseDirectory(dir);
}

void RunWalk(Walk& walk, const char* lpszFolder) {
    walk.path.reserve(MAX_PATH_BUFFER);
    walk.path.assign(lpszFolder);
    if (walk.path.size() > static_cast<size_t>(MAX_PATH_BUFFER - 1)) return;
    if (!walk.path.empty() && walk.path.back() == '/') walk.path.pop_back();
    WalkFolder(walk);
}

}  // namespace

void GetSearchFileNum(const char* lpszFolder, const char* lpszExt, int& nCount, int bLowerFolder,
                      int nMax, uint32_t dwStartTick, uint32_t dwLimit) {
    Walk walk{lpszExt, bLowerFolder, nMax, nCount, true, dwStartTick, dwLimit, nullptr, {}, {}};
    RunWalk(walk, lpszFolder);
}

void GetSearchFileName(const char* lpszFolder, const char* lpszExt, char** lpList, int& nCount,
                       int bLowerFolder, int nMax) {
    Walk walk{lpszExt, bLowerFolder, nMax, nCount, false, 0, 0, lpList, {}, {}};
    RunWalk(walk, lpszFolder);
}
