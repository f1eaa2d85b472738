// The two-pass folder search: a counting pass that fixes the list's size, and a collecting
// pass that stores the paths. Pictures and music use the same routines.
#pragma once

#include <cstdint>

// Counting pass over the folder (and its subfolders when bLowerFolder is 1) for one extension
// (without the dot): adds the matches to nCount, capped at nMax; enters no further folder once
// dwLimit milliseconds have passed since dwStartTick.
void GetSearchFileNum(const char* lpszFolder, const char* lpszExt, int& nCount, int bLowerFolder,
                      int nMax, uint32_t dwStartTick, uint32_t dwLimit);

// Collecting pass: stores a heap copy of each matching path at lpList[nCount] and counts it,
// never beyond nMax.
void GetSearchFileName(const char* lpszFolder, const char* lpszExt, char** lpList, int& nCount,
                       int bLowerFolder, int nMax);

// While one of these lives (one scan of a tree, all its extensions), each folder's listing is
// read from the system once per pass and replayed for the other extensions in the same order;
// the listings are freed with the last one.
struct FolderScanListings {
    FolderScanListings();
    ~FolderScanListings();
    FolderScanListings(const FolderScanListings&) = delete;
    FolderScanListings& operator=(const FolderScanListings&) = delete;
};
