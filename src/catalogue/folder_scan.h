// The two-pass folder search: a counting pass that fixes the list's size, and a collecting
// pass that stores the paths. Pictures and music use the same routines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class FolderListings;

// 1 when a search must stop: the closing window set bEndFlag, or a termination signal came.
int IsSearchEnded();

// Counting pass over the folder (and its subfolders when bLowerFolder is 1), one walk for all the
// extensions (without the dot, null-terminated): adds the matches to nCount, capped at nMax;
// enters no further folder once dwLimitMs milliseconds have passed since dwStartTick. Folders
// are listed through lpListings when given, else read from the system.
void CountSearchFiles(const char* lpszFolder, const char* const* lpExtensions, int& nCount,
                      int bLowerFolder, int nMax, uint32_t dwStartTick, uint32_t dwLimitMs,
                      FolderListings* lpListings = nullptr);

// Collecting pass, one walk for all the extensions: stores a heap copy of each matching path at
// lpList[nCount] and counts it, never beyond nMax; the matches of each extension in walk order,
// one extension after the other, as separate walks per extension would list them.
void CollectSearchFiles(const char* lpszFolder, const char* const* lpExtensions, char** lpList,
                        int& nCount, int bLowerFolder, int nMax,
                        FolderListings* lpListings = nullptr);

// The two passes for one extension.
void GetSearchFileNum(const char* lpszFolder, const char* lpszExt, int& nCount, int bLowerFolder,
                      int nMax, uint32_t dwStartTick, uint32_t dwLimitMs,
                      FolderListings* lpListings = nullptr);

void GetSearchFileName(const char* lpszFolder, const char* lpszExt, char** lpList, int& nCount,
                       int bLowerFolder, int nMax, FolderListings* lpListings = nullptr);

// Folder listings kept for one scan of a tree (all its extensions): each folder is read from
// the system once per pass and replayed, in the same order, for walks of single extensions. A
// change of pass (counting, then collecting) reads afresh, so what changed since the counting pass
// is seen as before. Freed with the object.
class FolderListings {
public:
    FolderListings();
    ~FolderListings();
    FolderListings(const FolderListings&) = delete;
    FolderListings& operator=(const FolderListings&) = delete;

    // One folder's entries as the system delivers them.
    struct Listing;
    // The folder's listing in this pass, read from the system the first time the pass asks.
    const Listing& List(const std::string& path, bool bCounting);

private:
    struct Cache;
    std::unique_ptr<Cache> cache_;
};
