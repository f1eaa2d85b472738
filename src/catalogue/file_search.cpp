#include "catalogue/file_search.h"

#include "catalogue/folder_scan.h"
#include "core/file_list.h"
#include "core/services.h"
#include "core/vinfo.h"
#include "platform/clock.h"

namespace {

// Adds the matches of every extension into nCount; 0 when the search is ending.
int CountFiles(const FileSearch& search, int& nCount, FolderListings* lpListings) {
    uint32_t dwStartTick = platform::clock::Tick();
    CountSearchFiles(search.lpszFolder, search.lpExtensions, nCount, search.bLowerFolder,
                     search.nMax, dwStartTick, search.dwLimitMs, lpListings);
    return IsSearchEnded() ? 0 : 1;
}

// The list's array: the small preview's fixed storage, or an allocation of nCount entries.
int MakeList(const FileSearch& search, char**& lpList, int& nCount) {
    if (IsSmallPreview()) {
        SetPreviewFileNameBuffer(search.nPreviewList);
        return lpList != nullptr;
    }
    return CreateFileNameBuffer(lpList, nCount);
}

// Leaves an empty list as no list at all (null array, count 0).
void DropEmptyList(char**& lpList, int& nCount) {
    if (nCount > 0) return;
    nCount = 0;
    if (!IsSmallPreview()) DeleteFileNameBuffer(lpList, nCount);
    lpList = nullptr;
}

}  // namespace

int SearchFileList(const FileSearch& search, char**& lpList, int& nCount,
                   FolderListings* lpListings) {
    nCount = 0;
    if (search.lpszFolder[0] != '\0' && !CountFiles(search, nCount, lpListings)) {
        nCount = 0;
        return 0;
    }
    // A cap of 0 or below (a hand-edited INI file) leaves the count there; the list is empty.
    if (nCount <= 0) {
        nCount = 0;
        return 0;
    }
    if (!MakeList(search, lpList, nCount)) {
        lpList = nullptr;
        nCount = 0;
        DebugTrace("%s : No Memory!! CreateFileNameBuffer()", search.lpszCaller);
        return 0;
    }

    const int nCounted = nCount;
    nCount = 0;
    CollectSearchFiles(search.lpszFolder, search.lpExtensions, lpList, nCount, search.bLowerFolder,
                       nCounted, lpListings);
    const int bEnded = IsSearchEnded();
    // Files removed between the two passes can leave nothing.
    DropEmptyList(lpList, nCount);
    return !bEnded && nCount > 0 ? 1 : 0;
}
