#include "catalogue/folder_scan.h"

#include <cstring>
#include <new>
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

// The matches of a collecting walk, kept by extension in walk order until the walk is over,
// so the list takes every match of one extension before the next one's.
struct Found {
    struct Match {
        size_t nAt;    // the path's place in `pool`
        size_t nSize;  // its length
        int nFolder;   // the serial of its folder, in the order folders were entered
    };
    std::string pool;
    std::vector<std::vector<Match>> byExtension;
    // For each folder serial, the last serial of the folders below it (its subtree's end).
    std::vector<int> subtreeEnd;
};

// One walk over a folder tree for all extensions at once. The path of the folder being read is
// kept in one buffer that grows by "/name" on the way down, so deep trees cost no copies.
struct Walk {
    const char* const* lpExtensions;  // null-terminated
    int bLowerFolder;
    int nMax;
    int& nCount;
    bool bCounting;
    uint32_t dwStartTick;
    uint32_t dwLimitMs;
    Found* lpFound;              // collecting: where the matches go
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

void ReportNoMemory(int nCount, const std::string& path) {
    std::string text = "メモリーの確保に失敗しました(" + std::to_string(nCount) + ") " + path;
    platform::system::MessageBox(GetVInfo()->hWnd, text.c_str(), "システムエラー",
                                 platform::system::BoxStyle::Ok);
}

// Counts a matching file; 0 when the cap is reached and the walk must stop.
int CountFile(Walk& walk) {
    ++walk.nCount;
    if (walk.nCount >= walk.nMax) {
        walk.nCount = walk.nMax;
        return 0;
    }
    return 1;
}

// Keeps a matching file (its path in walk.path) for the extension nExt of the folder nFolder.
// No extension takes more than the cap, so the walk can stop once the first one is full.
int KeepFile(Walk& walk, size_t nExt, int nFolder) {
    Found& found = *walk.lpFound;
    std::vector<Found::Match>& matches = found.byExtension[nExt];
    if (matches.size() < static_cast<size_t>(walk.nMax)) {
        matches.push_back({found.pool.size(), walk.path.size(), nFolder});
        found.pool += walk.path;
    }
    return found.byExtension[0].size() < static_cast<size_t>(walk.nMax) ? 1 : 0;
}

// Takes a matching file (its path in walk.path) for every extension it has; 0 when the walk
// must stop.
int TakeFile(Walk& walk, const char* lpszName, int nFolder) {
    for (size_t nExt = 0; walk.lpExtensions[nExt] != nullptr; ++nExt) {
        if (!IsMatchFile(lpszName, 0, walk.lpExtensions[nExt])) continue;
        if (!(walk.bCounting ? CountFile(walk) : KeepFile(walk, nExt, nFolder))) return 0;
    }
    return 1;
}

// Walks the folder; false when the whole walk must stop (the cap is reached).
bool WalkFolder(Walk& walk) {
    if (IsSearchEnded()) return true;
    if (walk.bCounting) {
        // Tested only here, as a folder is entered: folders already open finish counting.
        if (static_cast<uint32_t>(platform::clock::Tick() - walk.dwStartTick) > walk.dwLimitMs) {
            return true;
        }
        if (walk.nCount >= walk.nMax) {
            walk.nCount = walk.nMax;
            return false;
        }
    }
    // The root folder's path is empty here (its '/' was cut), and its entries join as "/name".
    FolderListing local;
    const FolderListing& listing = ListFolder(walk, walk.path.empty() ? "/" : walk.path, local);
    if (!listing.bOpened) return true;
    if (!walk.visited.insert(listing.id).second) return true;
    int nFolder = 0;
    if (walk.lpFound != nullptr) {
        nFolder = static_cast<int>(walk.lpFound->subtreeEnd.size());
        walk.lpFound->subtreeEnd.push_back(nFolder);
    }
    const size_t nBase = walk.path.size();
    bool bGoOn = true;
    for (const FolderListing::Entry& entry : listing.entries) {
        if (IsSearchEnded()) break;
        if (entry.name == "." || entry.name == "..") continue;
        // A path beyond the system's limit could be neither opened nor loaded: skip it.
        if (nBase + 1 + entry.name.size() > static_cast<size_t>(MAX_PATH_BUFFER - 1)) continue;
        if (entry.bDirectory && walk.bLowerFolder != 1) continue;
        walk.path.append(1, '/').append(entry.name);
        bGoOn = entry.bDirectory ? WalkFolder(walk) : TakeFile(walk, entry.name.c_str(), nFolder);
        walk.path.resize(nBase);
        if (!bGoOn) break;
    }
    if (walk.lpFound != nullptr)
        walk.lpFound->subtreeEnd[nFolder] = static_cast<int>(walk.lpFound->subtreeEnd.size()) - 1;
    return bGoOn;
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

void CountSearchFiles(const char* lpszFolder, const char* const* lpExtensions, int& nCount,
                      int bLowerFolder, int nMax, uint32_t dwStartTick, uint32_t dwLimitMs,
                      FolderListings* lpListings) {
    Walk walk{lpExtensions, bLowerFolder, nMax,       nCount, true, dwStartTick,
              dwLimitMs,    nullptr,      lpListings, {},     {}};
    RunWalk(walk, lpszFolder);
}

namespace {

// Stores the kept matches, every one of an extension before the next extension's, up to the
// cap. A path that cannot be copied ends its extension's share of its folder and the folders
// below it, as a walk of that extension alone would have left them.
void StoreFound(const Found& found, char** lpList, int& nCount, int nMax) {
    for (const std::vector<Found::Match>& matches : found.byExtension) {
        int nSkipFrom = 0;
        int nSkipTo = -1;  // the folder serials skipped after a failed copy
        for (const Found::Match& match : matches) {
            if (nCount >= nMax || IsSearchEnded()) return;
            if (match.nFolder >= nSkipFrom && match.nFolder <= nSkipTo) continue;
            auto* lpszCopy = static_cast<char*>(AllocFileListMemory(match.nSize + 1));
            if (lpszCopy == nullptr) {
                ReportNoMemory(nCount, found.pool.substr(match.nAt, match.nSize));
                nSkipFrom = match.nFolder;
                nSkipTo = found.subtreeEnd[static_cast<size_t>(match.nFolder)];
                continue;
            }
            std::memcpy(lpszCopy, found.pool.data() + match.nAt, match.nSize);
            lpszCopy[match.nSize] = '\0';
            lpList[nCount++] = lpszCopy;
        }
    }
}

}  // namespace

void CollectSearchFiles(const char* lpszFolder, const char* const* lpExtensions, char** lpList,
                        int& nCount, int bLowerFolder, int nMax, FolderListings* lpListings) {
    if (nCount >= nMax) return;
    Found found;
    for (const char* const* lpExt = lpExtensions; *lpExt != nullptr; ++lpExt)
        found.byExtension.emplace_back();
    if (found.byExtension.empty()) return;
    int nKept = 0;
    Walk walk{
        lpExtensions, bLowerFolder, nMax - nCount, nKept, false, 0, 0, &found, lpListings, {}, {}};
    try {
        RunWalk(walk, lpszFolder);
    } catch (const std::bad_alloc&) {
        // What was kept before memory ran out is stored.
    }
    StoreFound(found, lpList, nCount, nMax);
}

void GetSearchFileNum(const char* lpszFolder, const char* lpszExt, int& nCount, int bLowerFolder,
                      int nMax, uint32_t dwStartTick, uint32_t dwLimitMs,
                      FolderListings* lpListings) {
    const char* extensions[] = {lpszExt, nullptr};
    CountSearchFiles(lpszFolder, extensions, nCount, bLowerFolder, nMax, dwStartTick, dwLimitMs,
                     lpListings);
}

void GetSearchFileName(const char* lpszFolder, const char* lpszExt, char** lpList, int& nCount,
                       int bLowerFolder, int nMax, FolderListings* lpListings) {
    const char* extensions[] = {lpszExt, nullptr};
    CollectSearchFiles(lpszFolder, extensions, lpList, nCount, bLowerFolder, nMax, lpListings);
}
