// File lists: arrays of heap copies of full paths, sized by the counting pass.
#pragma once

#include <cstddef>

// Allocates an array of nCount null pointers into lpList; 1, or 0 (lpList null) when memory
// can't be had or nCount is not positive.
int CreateFileNameBuffer(char**& lpList, int& nCount);

// Frees every non-null entry among the first nCount, then the array; a null array is left alone.
void DeleteFileNameBuffer(char** lpList, int& nCount);

// Points the picture list (nSelect 1) or the music list (any other value) at its zeroed fixed
// area of the small preview (5 pictures, 1 music entry).
void SetPreviewFileNameBuffer(int nSelect);

// Memory for list arrays and path copies: malloc, or the allocator a test installed. The
// memory is released with free.
void* AllocFileListMemory(size_t nSize);

// Tests: routes AllocFileListMemory to lpfnAlloc (which must return malloc memory or null);
// nullptr restores malloc.
void SetFileListAllocator(void* (*lpfnAlloc)(size_t));
