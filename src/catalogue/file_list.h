// File lists: arrays of heap copies of full paths, sized by the counting pass.
#pragma once

// Allocates an array of nCount null pointers into lpList; 1, or 0 when memory can't be had.
int CreateFileNameBuffer(char**& lpList, int& nCount);

// Frees every non-null entry among the first nCount, then the array; a null array is left alone.
void DeleteFileNameBuffer(char** lpList, int& nCount);

// Points the picture list (nSelect 1) or the music list (any other value) at its zeroed fixed
// area of the small preview (5 pictures, 1 music entry).
void SetPreviewFileNameBuffer(int nSelect);
