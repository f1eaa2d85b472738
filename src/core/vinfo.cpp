#include "core/vinfo.h"

#include <cstdlib>
#include <cstring>

#include "core/file_list.h"
#include "platform/system.h"

namespace {
VINFO g_vinfo;

// Frees a list and empties it. The small preview's arrays are fixed storage and stay; their
// path copies are freed all the same, so the preview leaks nothing. The array is what decides,
// not the count: a search that stored nothing still leaves an array to free.
void ReleaseFileList(char**& lpList, int& nCount) {
    if (lpList == nullptr) {
        nCount = 0;
        return;
    }
    if (nCount < 0) nCount = 0;
    if (IsSmallPreview()) {
        for (int i = 0; i < nCount && lpList != nullptr; ++i) {
            std::free(lpList[i]);
            lpList[i] = nullptr;
        }
    } else {
        DeleteFileNameBuffer(lpList, nCount);
    }
    nCount = 0;
    lpList = nullptr;
}
}  // namespace

VINFO* GetVInfo() {
    return &g_vinfo;
}

void InitVInfo() {
    // The settings dialog re-initialises the record while the caption font and brush of the
    // start-up may still be held; free them so reopening never leaks them.
    platform::gdi::DeleteObject(g_vinfo.hFont);
    platform::gdi::DeleteObject(g_vinfo.hBlackBrush);
    std::memset(static_cast<void*>(&g_vinfo), 0, sizeof g_vinfo);
    g_vinfo.nScrnWidth = 640;
    g_vinfo.nScrnHeight = 480;
    g_vinfo.nFramePeriod = 30;
    g_vinfo.bSharp = 1;
    g_vinfo.bWide = 1;
    g_vinfo.bPrintDate = 1;
}

void ReleaseVInfo() {
    VINFO* lpVInfo = GetVInfo();
    if (lpVInfo->hMutex != nullptr) {
        platform::system::ReleaseInstanceLock(lpVInfo->hMutex);
        lpVInfo->hMutex = nullptr;
    }
    ReleaseFileList(lpVInfo->lpPictureList, lpVInfo->nPictureCount);
    ReleaseFileList(lpVInfo->lpSoundList, lpVInfo->nSoundCount);
    if (lpVInfo->hFont != nullptr) {
        platform::gdi::DeviceContext* hDC = platform::gdi::GetDC(lpVInfo->hWnd);
        platform::gdi::SelectObject(hDC, lpVInfo->hOldFont);
        platform::gdi::ReleaseDC(lpVInfo->hWnd, hDC);
        platform::gdi::DeleteObject(lpVInfo->hFont);
        lpVInfo->hFont = nullptr;
    }
    if (lpVInfo->hBlackBrush != nullptr) {
        platform::gdi::DeleteObject(lpVInfo->hBlackBrush);
        lpVInfo->hBlackBrush = nullptr;
    }
}

int IsSmallPreview() {
    const VINFO* lpVInfo = GetVInfo();
    return lpVInfo->nRunMode == MODE_PREVIEW && lpVInfo->nScrnWidth < 200 &&
           lpVInfo->nScrnHeight < 200;
}

int NextPicturePos(int nPos, int nCount) {
    // Compared before adding, so the last int does not overflow.
    if (nPos < 0 || nPos >= nCount - 1) return 0;
    return nPos + 1;
}
