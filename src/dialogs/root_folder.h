// The root-folder test of the settings dialog's subfolder warnings.
#pragma once

// 1 when the path (blanks removed) names a root: no folder part at all (an empty text, a bare
// name) or the folder part "/" with no name after it; 0 otherwise.
int IsRootFolder(const char* lpszPath);

// Removes, in place, every blank and every ideographic space (U+3000); other characters,
// multi-byte ones included, stay whole.
void RemoveBlanks(char* lpszText);
