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
    uint32_t dwLimitMs;
    char** lpList;
    FolderListings* lpListings;  // null: every folder is read from the system
    std::string path;
    // Every real folder is entered once per walk, so links that loop back cannot make the
    // walk endless or list a file twice.
    std::unordered_set<platform::files::DirId, DirIdHash> visited;
};

}  // namespace

// One folder's listing, in the order the system delivers it ("." and ".." included).
struct FolderListings::Listing {
    struct Entry {
        std::string name;
        bool bDirectory;
    };
    bool bOpened = false;
    platform::files::DirId id;
    std::vector<Entry> entries;
};

struct FolderListings::Cache {
    bool bCounting = true;
    std::unordered_map<std::string, Listing> folders;
};

namespace {

using FolderListing = FolderListings::Listing;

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

// The folder's listing: from the scan's listings when the walk has them, else read into
// `local`.
const FolderListing& ListFolder(const Walk& walk, const std::string& path, FolderListing& local) {
    if (walk.lpListings == nullptr) {
        ReadListing(path, local);
        return local;
    }
    return walk.lpListings->List(path, walk.bCounting);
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
    if (IsSearchEnded()) return;
    if (walk.bCounting) {
        // Tested only here, as a folder is entered: folders already open finish counting.
        if (static_cast<uint32_t>(platform::clock::Tick() - walk.dwStartTick) > walk.dwLimitMs) {
            return;
        }
        if (walk.nCount >= walk.nMax) {
            walk.nCount = walk.nMax;
            return;
        }
    }
    // The root folder's path is empty here (its '/' was cut), and its entries join as "/name".
    FolderListing local;
    const FolderListing& listing = ListFolder(walk, walk.path.empty() ? "/" : walk.path, local);
    if (!listing.bOpened) return;
    if (!walk.visited.insert(listing.id).second) return;
    const size_t nBase = walk.path.size();
    bool bFirst = true;
    for (const FolderListing::Entry& entry : listing.entries) {
        if (!bFirst) {
            if (IsSearchEnded()) break;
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
    // The setting keeps "~/" as the user wrote it; the walk needs the folder it stands for.
    walk.path.assign(platform::files::ExpandHome(lpszFolder));
    if (walk.path.size() > static_cast<size_t>(MAX_PATH_BUFFER - 1)) return;
    if (!walk.path.empty() && walk.path.back() == '/') walk.path.pop_back();
    WalkFolder(walk);
}

}  // namespace

int IsSearchEnded() {
    // A termination signal closes the window soon; every search until then stops as well.
    if (platform::system::TakeTerminationRequest()) GetVInfo()->bEndFlag = 1;
    return GetVInfo()->bEndFlag == 1 ? 1 : 0;
}

FolderListings::FolderListings() : cache_(std::make_unique<Cache>()) {}

FolderListings::~FolderListings() = default;

const FolderListings::Listing& FolderListings::List(const std::string& path, bool bCounting) {
    if (cache_->bCounting != bCounting) {
        cache_->folders.clear();
        cache_->bCounting = bCounting;
    }
    auto [it, bNew] = cache_->folders.try_emplace(path);
    if (bNew) ReadListing(path, it->second);
    return it->second;
}

void GetSearchFileNum(const char* lpszFolder, const char* lpszExt, int& nCount, int bLowerFolder,
                      int nMax, uint32_t dwStartTick, uint32_t dwLimitMs,
                      FolderListings* lpListings) {
    Walk walk{lpszExt,   bLowerFolder, nMax,       nCount, true, dwStartTick,
              dwLimitMs, nullptr,      lpListings, {},     {}};
    RunWalk(walk, lpszFolder);
}

void GetSearchFileName(const char* lpszFolder, const char* lpszExt, char** lpList, int& nCount,
                       int bLowerFolder, int nMax, FolderListings* lpListings) {
    Walk walk{lpszExt, bLowerFolder, nMax, nCount, false, 0, 0, lpList, lpListings, {}, {}};
    RunWalk(walk, lpszFolder);
}
