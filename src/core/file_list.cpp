/*
 * Allocates and frees the pointer arrays of file lists, and points VInfo's picture or music list
 * at fixed preview storage. Arrays come from AllocFileListMemory and are returned with free. The
 * preview arrays are static storage: ReleaseFileList in vinfo.cpp frees only their entries, never
 * the arrays.
 */
#include "core/file_list.h"

#include <cstdlib>
#include <cstring>

#include "core/vinfo.h"

namespace {
constexpr int kPreviewPictureRoom = 5;
constexpr int kPreviewSoundRoom = 1;
char* g_previewPictures[kPreviewPictureRoom];
char* g_previewSounds[kPreviewSoundRoom];
void* (*g_lpfnAlloc)(size_t) = nullptr;
}  // namespace

void* AllocFileListMemory(size_t nSize) {
    return g_lpfnAlloc != nullptr ? g_lpfnAlloc(nSize) : std::malloc(nSize);
}

void SetFileListAllocator(void* (*lpfnAlloc)(size_t)) {
    g_lpfnAlloc = lpfnAlloc;
}

int CreateFileNameBuffer(char**& lpList, int& nCount) {
    lpList = nullptr;
    if (nCount <= 0) return 0;
    size_t nSize = static_cast<size_t>(nCount) * sizeof(char*);
    lpList = static_cast<char**>(AllocFileListMemory(nSize));
    if (lpList == nullptr) return 0;
    // Zeroed so that DeleteFileNameBuffer can free all nCount slots even when fewer were filled,
    // since free ignores null.
    std::memset(lpList, 0, nSize);
    return 1;
}

void DeleteFileNameBuffer(char** lpList, int& nCount) {
    if (lpList == nullptr) return;
    for (int i = 0; i < nCount; ++i) std::free(lpList[i]);
    std::free(lpList);
}

void SetPreviewFileNameBuffer(int nSelect) {
    VINFO* lpVInfo = GetVInfo();
    if (nSelect == 1) {
        std::memset(g_previewPictures, 0, sizeof g_previewPictures);
        lpVInfo->lpPictureList = g_previewPictures;
    } else {
        std::memset(g_previewSounds, 0, sizeof g_previewSounds);
        lpVInfo->lpSoundList = g_previewSounds;
    }
}
