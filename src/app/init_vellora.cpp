#include <cstdint>

#include "app/vellora.h"
#include "catalogue/display_order.h"
#include "catalogue/folder_scan.h"
#include "core/file_list.h"
#include "core/services.h"
#include "core/vinfo.h"
#include "platform/clock.h"

namespace {

// The extensions each DISPLAY_FILE_KIND searches, in search order; one full walk each.
constexpr const char* kKindExtensions[][6] = {
    {"bmp", "dib", nullptr},                        // 0 BMP(DIB)
    {"jpg", "jpeg", nullptr},                       // 1 JPG
    {"gif", nullptr},                               // 2 GIF
    {"jpg", "jpeg", "bmp", "dib", nullptr},         // 3 BMP(DIB)/JPG
    {"bmp", "dib", "gif", nullptr},                 // 4 BMP(DIB)/GIF
    {"jpg", "jpeg", "gif", nullptr},                // 5 JPG/GIF
    {"jpg", "jpeg", "bmp", "dib", "gif", nullptr},  // 6 all picture formats
};
constexpr int kKindCount = sizeof kKindExtensions / sizeof kKindExtensions[0];
const char* const kNoExtensions[] = {nullptr};

constexpr uint32_t kSearchLimit = 15000;
constexpr uint32_t kPreviewSearchLimit = 5000;
constexpr int kPreviewMaxPictures = 5;

const char* const* KindExtensions(int nKind) {
    return (nKind >= 0 && nKind < kKindCount) ? kKindExtensions[nKind] : kNoExtensions;
}

// Leaves an empty list as no list at all (null array, count 0), so clean-up, which goes by the
// count, never loses an array that the collecting pass left empty.
void DropEmptyPictureList() {
    VINFO* lpVInfo = GetVInfo();
    if (lpVInfo->nPictureCount > 0) return;
    lpVInfo->nPictureCount = 0;
    if (!IsSmallPreview()) DeleteFileNameBuffer(lpVInfo->lpPictureList, lpVInfo->nPictureCount);
    lpVInfo->lpPictureList = nullptr;
}

}  // namespace

int BuildPictureList() {
    VINFO* lpVInfo = GetVInfo();
    uint32_t dwStartTick = platform::clock::Tick();
    int nMax = lpVInfo->nMaxSearchFileNum;
    uint32_t dwLimit = kSearchLimit;
    if (IsSmallPreview()) {
        nMax = kPreviewMaxPictures;
        dwLimit = kPreviewSearchLimit;
    }
    const char* const* lpExtensions = KindExtensions(lpVInfo->nDisplayFileKind);

    lpVInfo->nPictureCount = 0;
    if (lpVInfo->szPictureFolder[0] != '\0') {
        for (const char* const* lpExt = lpExtensions; *lpExt != nullptr; ++lpExt) {
            GetSearchFileNum(lpVInfo->szPictureFolder, *lpExt, lpVInfo->nPictureCount,
                             lpVInfo->bPictureLowerFolder, nMax, dwStartTick, dwLimit);
            if (lpVInfo->bEndFlag == 1) break;
        }
    }
    // A cap of 0 or below (a hand-edited INI file) leaves the count there; the list is empty.
    if (lpVInfo->bEndFlag == 1 || lpVInfo->nPictureCount <= 0) {
        lpVInfo->nPictureCount = 0;
        return 0;
    }

    if (IsSmallPreview()) {
        SetPreviewFileNameBuffer(1);
    } else if (!CreateFileNameBuffer(lpVInfo->lpPictureList, lpVInfo->nPictureCount)) {
        lpVInfo->lpPictureList = nullptr;
        lpVInfo->nPictureCount = 0;
        DebugTrace("%s(%d) InitVellora(): No Picture's Memory !!", "VelloraDX", __LINE__);
        return 0;
    }

    int nCounted = lpVInfo->nPictureCount;
    lpVInfo->nPictureCount = 0;
    for (const char* const* lpExt = lpExtensions; *lpExt != nullptr; ++lpExt) {
        GetSearchFileName(lpVInfo->szPictureFolder, *lpExt, lpVInfo->lpPictureList,
                          lpVInfo->nPictureCount, lpVInfo->bPictureLowerFolder, nCounted);
        if (lpVInfo->bEndFlag == 1) {
            DropEmptyPictureList();
            return 0;
        }
    }
    DropEmptyPictureList();
    return lpVInfo->nPictureCount > 0 ? 1 : 0;
}

void InitVellora() {
    FolderScanListings listings;
    // A scan cut short by the closing window leaves the list as collected, unordered.
    if (BuildPictureList()) ApplyPictureOrder();
}
