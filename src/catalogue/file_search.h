// The two-pass search that makes the picture list and the music list: a counting pass over all
// extensions fixes the list's size, the list is allocated (the small preview's fixed storage
// instead), then a collecting pass stores the paths, the matches of each extension in turn.
#pragma once

#include <cstdint>

class FolderListings;

struct FileSearch {
    const char* lpszFolder;           // empty: nothing is searched
    const char* const* lpExtensions;  // without the dot, in search order, null-terminated
    int bLowerFolder;                 // 1: the subfolders too
    int nMax;                         // the most entries the list takes
    uint32_t dwLimitMs;               // counting enters no folder after this long
    int nPreviewList;                 // the small preview's fixed list: 1 pictures, 0 music
    const char* lpszCaller;           // names the search in the trace
};

// Fills the list and its count (fields of VInfo); folders are listed through lpListings when
// given. Returns 1 when the list holds at least one path; 0 when it is empty, memory cannot be
// had, or the closing window ended the search (the list then keeps what was collected,
// unordered). An empty list is left as no list at all.
int SearchFileList(const FileSearch& search, char**& lpList, int& nCount,
                   FolderListings* lpListings);
