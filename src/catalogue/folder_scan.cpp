#include "catalogue/folder_scan.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "catalogue/file_match.h"
#include "core/file_list.h"
#include "core/vinfo.h"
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

// One folder's listing, in the order the system delivers it ("." and ".." included).
struct ListedEntry {
    std::string name;
    bool bDirectory;
};
struct FolderListing {
    bool bOpened = false;
    platform::files::DirId id;
    std::vector<ListedEntry> entries;
};

// A scan walks the same tree once per extension. Inside a scan (FolderScanListings), each
// folder is read from the system once per pass and its listing replayed, in the same order,
// for the other extensions; the collecting pass reads afresh, so what changed since the
// counting pass is seen as before.
struct ListingCache {
    int nScans = 0;
    bool bCounting = true;
    std::unordered_map<std::string, FolderListing> folders;
};
ListingCache g_listings;

void ReadListing(const std::string& path, FolderListing& listing) {
    platform::files::Directory* dir = platform::files::OpenDirectory(path.c_str());
    if (dir == nullptr) return;
    listing.bOpened = true;
    listing.id = platform::files::DirectoryId(dir);
    platform::files::DirEntry entry;
    while (platform::files::ReadDirectory(dir, entry))
        listing.entries.push_back({entry.name, entry.bDirectory});
    platform::files::CloseDirectory(dir);
}

// The folder's listing: from the scan's listings when inside a scan, else read into `local`.
const FolderListing& ListFolder(const std::string& path, bool bCounting, FolderListing& local) {
    if (g_listings.nScans == 0) {
        ReadListing(path, local);
        return local;
    }
    if (g_listings.bCounting != bCounting) {
        g_listings.folders.clear();
        g_listings.bCounting = bCounting;
    }
    auto [it, bNew] = g_listings.folders.try_emplace(path);
    if (bNew) ReadListing(path, it->second);
    return it->second;
}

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
    FolderListing local;
    const FolderListing& listing =
        ListFolder(walk.path.empty() ? "/" : walk.path, walk.bCounting, local);
    if (!listing.bOpened) return;
    if (!walk.visited.insert(listing.id).second) return;
    const size_t nBase = walk.path.size();
    bool bFirst = true;
    for (const ListedEntry& entry : listing.entries) {
        if (!bFirst) {
            if (IsEnd()) break;
            if (!walk.bCounting && walk.nCount >= walk.nMax) break;
        }
        bFirst = false;
        if (entry.name == "." || entry.name == "..") continue;
        // A path beyond the system's limit could be neither opened nor loaded: skip it.
        if (nBase + 1 + entry.name.size() > static_cast<size_t>(MAX_PATH_BUFFER - 1)) continue;
        if (entry.bDirectory) {
            if (walk.bLowerFolder != 1) continue;
            walk.path.append(1, '/').append(entry.name);
            WalkFolder(walk);
            walk.path.resize(nBase);
            continue;
        }
        if (!IsMatchFile(entry.name.c_str(), 0, walk.lpszExt)) continue;
        walk.path.append(1, '/').append(entry.name);
        int bGoOn = TakeFile(walk);
        walk.path.resize(nBase);
        if (!bGoOn) break;
    }
}

void RunWalk(Walk& walk, const char* lpszFolder) {
    walk.path.reserve(MAX_PATH_BUFFER);
    walk.path.assign(lpszFolder);
    if (walk.path.size() > static_cast<size_t>(MAX_PATH_BUFFER - 1)) return;
    if (!walk.path.empty() && walk.path.back() == '/') walk.path.pop_back();
    WalkFolder(walk);
}

}  // namespace

FolderScanListings::FolderScanListings() {
    if (g_listings.nScans++ == 0) {
        g_listings.folders.clear();
        g_listings.bCounting = true;
    }
}

FolderScanListings::~FolderScanListings() {
    if (--g_listings.nScans == 0) g_listings.folders = {};
}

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
