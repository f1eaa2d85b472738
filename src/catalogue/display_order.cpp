#include "catalogue/display_order.h"

#include <cstdlib>
#include <ctime>
#include <utility>

#include "core/vinfo.h"

namespace {

// The separator compares as the backslash of the paths this order was first made for, so a
// folder's files and its subfolders' files interleave as they always have.
unsigned char NameOrderKey(unsigned char c) {
    if (c == '/') return 0x5C;
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 'a');
    return c;
}

void SortList(char** lpList, int nCount) {
    if (lpList == nullptr || nCount <= 1) return;
    std::qsort(lpList, static_cast<size_t>(nCount), sizeof(char*), CompareFileName);
}

// Seeded anew from the clock's whole seconds for every shuffle, so two shuffles in the same
// second draw the same numbers.
template <typename T>
void ShuffleList(T* lpList, int nCount) {
    if (lpList == nullptr || nCount <= 0) return;
    SeedRandom(static_cast<unsigned int>(std::time(nullptr)));
    for (int i = 0; i < nCount; ++i) {
        int j = NextRandom() % nCount;
        std::swap(lpList[i], lpList[j]);
    }
}

}  // namespace

int CompareFileName(const void* lpLeft, const void* lpRight) {
    const auto* p = *static_cast<const unsigned char* const*>(lpLeft);
    const auto* q = *static_cast<const unsigned char* const*>(lpRight);
    for (;; ++p, ++q) {
        // Paths of one list share long folder prefixes: equal bytes need no folding.
        if (*p == *q) {
            if (*p == '\0') return 0;
            continue;
        }
        int nDiff = NameOrderKey(*p) - NameOrderKey(*q);
        if (nDiff != 0) return nDiff;
    }
}

void SortPictureList() {
    VINFO* lpVInfo = GetVInfo();
    SortList(lpVInfo->lpPictureList, lpVInfo->nPictureCount);
}

void SortSoundList() {
    VINFO* lpVInfo = GetVInfo();
    SortList(lpVInfo->lpSoundList, lpVInfo->nSoundCount);
}

void ShufflePictureList() {
    VINFO* lpVInfo = GetVInfo();
    ShuffleList(lpVInfo->lpPictureList, lpVInfo->nPictureCount);
}

void ShuffleSoundList() {
    VINFO* lpVInfo = GetVInfo();
    ShuffleList(lpVInfo->lpSoundList, lpVInfo->nSoundCount);
}

void ShuffleTrackOrder() {
    VINFO* lpVInfo = GetVInfo();
    ShuffleList(lpVInfo->lpTrackOrder, lpVInfo->nSoundCount);
}

void ApplyPictureOrder() {
    VINFO* lpVInfo = GetVInfo();
    if (lpVInfo->nPictureCount <= 0) return;
    if (lpVInfo->nDisplayOrder == DISPLAY_ORDER_NAME) {
        lpVInfo->nPicturePos = -1;
        SortPictureList();
    } else if (lpVInfo->nDisplayOrder == DISPLAY_ORDER_RANDOM) {
        lpVInfo->nPicturePos = -1;
        ShufflePictureList();
    } else {
        SortPictureList();
    }
}
